// What a preference write costs the frame: the game flushes after every change of lives, gems or
// settings, so setInt + flush is one committed transaction.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;

class BenchFolder {
public:
    explicit BenchFolder(const char* name)
        : path_(fs::temp_directory_path() / (std::string("glimmer-bench-") + name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
    }
    ~BenchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    fs::path file() const { return path_ / "prefs.db"; }

private:
    fs::path path_;
};

// A store the size the game keeps: a few keys per level for a few hundred levels.
void fillLikeAGame(engine::PreferenceStore& store) {
    for (int level = 1; level <= 300; ++level) {
        store.setInt(std::string("Score") + std::to_string(level), level * 100);
        store.setInt(std::string("Level.") + std::to_string(level) + ".StarsCount", level % 4);
    }
    store.flush();
}

// Argument: checkpoint after every n writes (0: never, leaving it to SQLite's automatic one), as
// the game does at scene changes. Only the write itself is timed.
void BM_SetIntAndFlush(benchmark::State& state) {
    BenchFolder folder("flush");
    engine::PreferenceStore store(folder.file());
    fillLikeAGame(store);
    const int64_t checkpointEvery = state.range(0);
    int value = 0;
    // The mean hides the occasional write that also checkpoints the log; report the worst too.
    std::chrono::steady_clock::duration worst{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        store.setInt("Gems", ++value);
        store.flush();
        worst = std::max(worst, std::chrono::steady_clock::now() - start);
        if (checkpointEvery > 0 && value % checkpointEvery == 0) {
            state.PauseTiming();
            store.checkpoint();
            state.ResumeTiming();
        }
    }
    state.counters["worst_ms"] = std::chrono::duration<double, std::milli>(worst).count();
}
BENCHMARK(BM_SetIntAndFlush)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state) {
    BenchFolder folder("get");
    engine::PreferenceStore store(folder.file());
    fillLikeAGame(store);
    store.setInt("Gems", 20);
    for (auto _ : state) benchmark::DoNotOptimize(store.getInt("Gems"));
}
BENCHMARK(BM_GetInt);

void BM_FlushWithNothingChanged(benchmark::State& state) {
    BenchFolder folder("idle");
    engine::PreferenceStore store(folder.file());
    fillLikeAGame(store);
    for (auto _ : state) store.flush();
}
BENCHMARK(BM_FlushWithNothingChanged);

}  // namespace
