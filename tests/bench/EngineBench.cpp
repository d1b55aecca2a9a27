// What the engine core costs a frame: an empty headless frame, a thousand updating components, and
// a thousand timed sequences started and resumed. Targets: empty frame < 20 us, a thousand
// updaters < 1 ms per frame.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "engine/Engine.h"

namespace {

using engine::Component;
using engine::Engine;
using engine::Task;

class Ticker : public Component {
public:
    std::uint64_t ticks = 0;

protected:
    void update() override { benchmark::DoNotOptimize(++ticks); }
};

class Owner : public Component {};

void BM_EmptyFrame(benchmark::State& state) {
    Engine eng;
    for (auto _ : state) eng.frame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EmptyFrame);

void BM_FrameWithUpdaters(benchmark::State& state) {
    Engine eng;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) eng.world().createObject(std::string("Ticker ") + std::to_string(i))->addComponent<Ticker>();
    eng.frame();  // starts
    for (auto _ : state) eng.frame();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithUpdaters)->Arg(1000)->Unit(benchmark::kMicrosecond);

Task waitOneFrame(std::uint64_t* done) {
    co_await engine::nextFrame();
    ++*done;
}

Task tickForever(std::uint64_t* ticks) {
    for (;;) {
        co_await engine::nextFrame();
        ++*ticks;
    }
}

// Starts n sequences (each runs to its first wait) and runs the frame that resumes and ends them.
void BM_StartAndFinishSequences(benchmark::State& state) {
    Engine eng;
    auto* owner = eng.world().createObject("Owner")->addComponent<Owner>();
    const int n = static_cast<int>(state.range(0));
    std::uint64_t done = 0;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) (void)owner->startCoroutine(waitOneFrame(&done));
        eng.frame();
    }
    if (done != static_cast<std::uint64_t>(state.iterations()) * static_cast<std::uint64_t>(n))
        state.SkipWithError("some sequences did not finish");
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StartAndFinishSequences)->Arg(1000)->Unit(benchmark::kMicrosecond);

// n sequences that stay alive: one frame resumes each of them once.
void BM_ResumeSequences(benchmark::State& state) {
    Engine eng;
    auto* owner = eng.world().createObject("Owner")->addComponent<Owner>();
    const int n = static_cast<int>(state.range(0));
    std::uint64_t ticks = 0;
    for (int i = 0; i < n; ++i) (void)owner->startCoroutine(tickForever(&ticks));
    for (auto _ : state) eng.frame();
    if (ticks != static_cast<std::uint64_t>(state.iterations()) * static_cast<std::uint64_t>(n))
        state.SkipWithError("some sequences were not resumed once per frame");
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ResumeSequences)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
