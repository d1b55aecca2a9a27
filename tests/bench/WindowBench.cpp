// What a player's window costs, headless at 540×960 with SDL's software renderer:
//   start        a start to its first frame on the screen: the display, the engine, the art (from
//                a warm art cache, as on every start after the first), the map scene and its first
//                frame through the frame presenter
//   idle frame   one pass of the window loop on a screen where nothing moves (the map; a level
//                with only its idle animations): the frame's logic, recording the draw list and
//                finding nothing changed; `drawn` is the share of passes that drew anything
//   shot         one shot of the game played headless as the automated player plays it: fired at
//                the field, then frames until the launcher holds the next ball; `shots_per_s` is
//                the rate on one core

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "content/GameScene.h"
#include "content/Scenes.h"
#include "engine/ArtCache.h"
#include "engine/Canvas.h"
#include "engine/Display.h"
#include "engine/Drawable.h"
#include "engine/Engine.h"
#include "engine/FramePresenter.h"
#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Snapshot.h"
#include "engine/World.h"
#include "flow/GameEvent.h"

namespace {

namespace fs = std::filesystem;

fs::path benchCacheFolder() { return fs::temp_directory_path() / ("glimmer-bench-art-" + std::to_string(::getpid())); }

// A window's set-up, headless: display, engine, graphics with an art cache, and the presenter.
struct WindowRig {
    engine::Display display;
    std::unique_ptr<engine::Engine> eng;
    std::unique_ptr<engine::Graphics> graphics;
    std::unique_ptr<engine::FramePresenter> presenter;
    bool drew = false;

    bool open(const fs::path& cache) {
        engine::Log::setEcho(false);
        if (!display.open({.headless = true, .width = 540, .height = 960})) return false;
        engine::EngineConfig config;
        config.assetDir = GLIMMER_SOURCE_ASSETS;
        config.virtualClock = true;
        eng = std::make_unique<engine::Engine>(config);
        display.useCamera(&eng->camera());
        graphics = std::make_unique<engine::Graphics>(display, eng->resources());
        graphics->setArtCache(engine::ArtCache(cache, "bench"));
        engine::Canvas::setGraphics(graphics.get());
        presenter = std::make_unique<engine::FramePresenter>(display, *graphics, eng->drawList());
        eng->setRenderHook([this] { drew = presenter->present() || drew; });
        content::registerScenes(eng->world());
        content::createPersistentObjects(eng->world());
        return true;
    }
    void load(const char* scene, int level = 0) {
        if (level > 0) eng->prefs().setInt("OpenLevel", level);
        eng->world().loadScene(scene);
        eng->world().applyPendingLoad();
    }
    ~WindowRig() {
        presenter.reset();
        engine::Canvas::setGraphics(nullptr);
    }
};

void BM_StartToFirstFrame(benchmark::State& state) {
    const fs::path cache = benchCacheFolder();
    {
        WindowRig warm;  // fills the art cache, as the first start on a machine does
        if (!warm.open(cache)) {
            state.SkipWithError("no headless video");
            return;
        }
        warm.load(content::kMapScene);
        warm.eng->frame();
    }
    for (auto _ : state) {
        auto rig = std::make_unique<WindowRig>();
        rig->open(cache);
        rig->load(content::kMapScene);
        rig->eng->frame();
        benchmark::DoNotOptimize(rig->drew);
        state.PauseTiming();  // the teardown is not part of a start
        rig.reset();
        state.ResumeTiming();
    }
    std::error_code ec;
    fs::remove_all(cache, ec);
}

void idleFrame(benchmark::State& state, const char* scene, int level) {
    const fs::path cache = benchCacheFolder();
    WindowRig rig;
    if (!rig.open(cache)) {
        state.SkipWithError("no headless video");
        return;
    }
    rig.load(scene, level);
    rig.eng->runFrames(300);  // past the opening banners and tweens
    long long drawn = 0, passes = 0;
    for (auto _ : state) {
        rig.drew = false;
        rig.eng->frame();
        drawn += rig.drew ? 1 : 0;
        ++passes;
    }
    state.counters["drawn"] = passes > 0 ? static_cast<double>(drawn) / static_cast<double>(passes) : 0;
    std::error_code ec;
    fs::remove_all(cache, ec);
}

void BM_IdleFrameMap(benchmark::State& state) { idleFrame(state, content::kMapScene, 0); }
void BM_IdleFrameLevel(benchmark::State& state) { idleFrame(state, content::kGameScene, 3); }

bool launcherReady(const engine::Snapshot& snapshot) {
    const auto launcher = snapshot.field("launcher");
    return launcher && launcher->value("ready", false);
}

void BM_HeadlessShot(benchmark::State& state) {
    engine::Log::setEnabled(false);
    engine::EngineConfig config;
    config.assetDir = GLIMMER_SOURCE_ASSETS;
    engine::Engine eng(config);
    content::registerScenes(eng.world());
    content::createPersistentObjects(eng.world());
    engine::Snapshot snapshot;
    content::addGameSnapshotFields(snapshot, eng.world());
    auto playing = [] { return flow::GameEvent::GameStatus() == flow::GameState::Playing; };
    auto openLevel = [&] {
        eng.prefs().setInt("OpenLevel", 3);
        eng.world().loadScene(content::kGameScene);
        eng.world().applyPendingLoad();
        eng.runUntil(playing, 20);
    };
    openLevel();
    long long shots = 0, frames = 0;
    int turn = 0;
    auto canShoot = [&] { return playing() && launcherReady(snapshot); };
    for (auto _ : state) {
        if (!eng.runUntil(canShoot, 20)) {  // the level is over: a new game
            state.PauseTiming();
            openLevel();
            state.ResumeTiming();
            continue;
        }
        // Up into the field, a little to either side in turn.
        const engine::Vec2 aim{static_cast<float>(turn++ % 5 - 2) * 0.8f, 2.0f};
        const std::int64_t before = eng.frameCount();
        eng.input().pointerDown(aim);
        eng.frame();
        eng.input().pointerMove(aim);
        eng.input().pointerUp();
        eng.frame();
        // The ball flies, lands and its matches fall; then the launcher holds the next ball.
        eng.runUntil([&] { return !canShoot(); }, 2);
        eng.runUntil(canShoot, 20);
        frames += eng.frameCount() - before;
        ++shots;
    }
    state.counters["shots_per_s"] = benchmark::Counter(static_cast<double>(shots), benchmark::Counter::kIsRate);
    state.counters["frames_per_shot"] = shots > 0 ? static_cast<double>(frames) / static_cast<double>(shots) : 0;
    engine::Log::setEnabled(true);
}

}  // namespace

BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_IdleFrameMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleFrameLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeadlessShot)->Unit(benchmark::kMillisecond);
