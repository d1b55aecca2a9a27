// The level map with 100 level buttons, headless at 540×960 with SDL's software renderer
// (targets: a frame under 3 ms, a start under 150 ms):
//   frame   one steady frame (updates and drawing) once the map's art is rasterised and cached
//   start   loading the map scene and drawing its first frame, the art already cached by an
//           earlier start (as on every return from a level)
//   cold    the very first start, rasterising every picture of the map

#include <benchmark/benchmark.h>

#include <memory>

#include "content/MapScene.h"
#include "content/Scenes.h"
#include "content/Showcase.h"
#include "engine/Canvas.h"
#include "engine/Display.h"
#include "engine/Drawable.h"
#include "engine/Engine.h"
#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace {

constexpr int kLevels = 100;
constexpr const char* kBigMap = "map100";

struct MapRig {
    engine::Display display;
    std::unique_ptr<engine::Engine> eng;
    std::unique_ptr<engine::Graphics> graphics;

    bool open(int width = 540, int height = 960) {
        engine::Log::setEcho(false);
        if (!display.open({.headless = true, .width = width, .height = height})) return false;
        engine::EngineConfig config;
        config.assetDir = GLIMMER_SOURCE_ASSETS;
        eng = std::make_unique<engine::Engine>(config);
        display.useCamera(&eng->camera());
        graphics = std::make_unique<engine::Graphics>(display, eng->resources());
        engine::Canvas::setGraphics(graphics.get());
        eng->setRenderHook([this] { display.render([this] { eng->drawList().draw(*graphics); }); });
        content::registerScenes(eng->world());
        eng->world().registerScene(kBigMap, [](engine::World& w) { content::buildMapScene(w, kLevels); });
        return true;
    }
    void start() {
        eng->world().loadScene(kBigMap);
        eng->world().applyPendingLoad();
        eng->frame();
    }
    ~MapRig() { engine::Canvas::setGraphics(nullptr); }
};

void BM_MapFrame100Levels(benchmark::State& state) {
    MapRig rig;
    if (!rig.open()) {
        state.SkipWithError("no offscreen video");
        return;
    }
    rig.start();
    rig.eng->runFrames(5);
    const auto rasterised = rig.graphics->rasterisations();
    for (auto _ : state) rig.eng->frame();
    // The art is cached after the first frames: this stays a small constant.
    state.counters["rasterised_in_loop"] = static_cast<double>(rig.graphics->rasterisations() - rasterised);
}
BENCHMARK(BM_MapFrame100Levels)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_MapStart100Levels(benchmark::State& state) {
    MapRig rig;
    if (!rig.open()) {
        state.SkipWithError("no offscreen video");
        return;
    }
    rig.start();  // the art is rasterised once
    for (auto _ : state) {
        state.PauseTiming();
        rig.eng->world().loadScene(content::kShowcaseScene);
        rig.eng->world().applyPendingLoad();
        state.ResumeTiming();
        rig.start();
    }
}
BENCHMARK(BM_MapStart100Levels)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_MapColdStart100Levels(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto rig = std::make_unique<MapRig>();
        if (!rig->open()) {
            state.SkipWithError("no offscreen video");
            return;
        }
        state.ResumeTiming();
        rig->start();
        state.PauseTiming();
        rig.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MapColdStart100Levels)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
