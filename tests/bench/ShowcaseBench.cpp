// One frame of the showcase scene rendered headless: every sprite, widget and text of the game on
// screen, topped up to 200 sprites, 30 widgets and 20 texts. Textures and texts are cached after
// the first frames, so the steady frame measures drawing, not rasterising.
//   software/1080x1920   the whole frame with SDL's software renderer: the CPU also fills every
//                        pixel (clearing and copying a full-screen background alone is ~2.3 ms)
//   submit/1080x1920     the same frame with drawing clipped to one pixel: the game's own CPU work
//                        per frame (updates, layout, sorting, draw calls) without the pixel fill
//   software/540x960     the whole frame at the default window size

#include <benchmark/benchmark.h>

#include "content/Scenes.h"
#include "content/Showcase.h"
#include "engine/Canvas.h"
#include "engine/Display.h"
#include "engine/Drawable.h"
#include "engine/Engine.h"
#include "engine/Graphics.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/UiRect.h"

namespace {

// Tops the showcase up to the frame the target names: 200 sprites, 30 widgets and 20 texts.
void fillTo(engine::World& world, std::size_t sprites, std::size_t widgets, std::size_t texts) {
    const char* colours[] = {"ball_blue", "ball_green", "ball_red", "ball_violet", "ball_yellow", "ball_orange"};
    for (std::size_t i = world.engine().drawList().size(); i < sprites; ++i) {
        engine::GameObject* o = world.createObject("Filler");
        o->setPosition({-3.2f + 0.64f * static_cast<float>(i % 11), -0.6f - 0.56f * static_cast<float>(i % 3), 0});
        o->addComponent<engine::SpriteRenderer>(colours[i % 6], engine::Vec2{0.66f, 0.66f});
    }
    engine::GameObject* canvas = world.find("Canvas");
    const std::size_t haveTexts = world.findObjectsOfType<engine::Text>().size();
    for (std::size_t i = haveTexts; i < texts; ++i)
        engine::UiRect::create(world, "Popup", canvas)
            ->anchored({0.5f, 0.5f}, {200, 70}, {-400.0f + 90.0f * static_cast<float>(i % 10), -300.0f - 80.0f * static_cast<float>(i / 10)})
            .gameObject()
            .addComponent<engine::Text>("+" + std::to_string(10 * (i + 1)), 44);
    const std::size_t haveWidgets = world.findObjectsOfType<engine::UiElement>().size() - texts;
    for (std::size_t i = haveWidgets; i < widgets; ++i)
        engine::UiRect::create(world, "Icon", canvas)
            ->anchored({0, 0}, {96, 96}, {20.0f + 100.0f * static_cast<float>(i % 10), 300.0f + 100.0f * static_cast<float>(i / 10)})
            .gameObject()
            .addComponent<engine::Image>("star_full");
}

void showcaseFrame(benchmark::State& state, int width, int height, bool clipToOnePixel) {
    engine::Log::setEcho(false);
    engine::Display display;
    if (!display.open({.headless = true, .width = width, .height = height})) {
        state.SkipWithError("no offscreen video");
        return;
    }
    engine::EngineConfig config;
    config.assetDir = GLIMMER_SOURCE_ASSETS;
    engine::Engine eng(config);
    display.useCamera(&eng.camera());
    engine::Graphics graphics(display, eng.resources());
    engine::Canvas::setGraphics(&graphics);
    eng.setRenderHook([&] {
        display.render([&] {
            if (clipToOnePixel) graphics.setClip(engine::Rect{0, 0, 1, 1});
            eng.drawList().draw(graphics);
        });
    });
    content::registerScenes(eng.world());
    eng.world().loadScene(content::kShowcaseScene);
    eng.world().applyPendingLoad();
    fillTo(eng.world(), 200, 30, 20);
    eng.runFrames(3);  // rasterise and cache

    const auto sprites = eng.drawList().size();
    const auto widgets = eng.world().findObjectsOfType<engine::UiElement>().size();
    const auto texts = eng.world().findObjectsOfType<engine::Text>().size();
    const auto rasterised = graphics.rasterisations();
    for (auto _ : state) eng.frame();

    state.counters["sprites"] = static_cast<double>(sprites);
    state.counters["widgets"] = static_cast<double>(widgets - texts);
    state.counters["texts"] = static_cast<double>(texts);
    // Particles that grow and shrink meet a few new size buckets at first; after that the cache
    // holds every texture, so this stays a small constant however long the loop runs.
    state.counters["rasterised_in_loop"] = static_cast<double>(graphics.rasterisations() - rasterised);
    engine::Canvas::setGraphics(nullptr);
}
void BM_ShowcaseSoftware1080x1920(benchmark::State& state) { showcaseFrame(state, 1080, 1920, false); }
void BM_ShowcaseSubmit1080x1920(benchmark::State& state) { showcaseFrame(state, 1080, 1920, true); }
void BM_ShowcaseSoftware540x960(benchmark::State& state) { showcaseFrame(state, 540, 960, false); }
BENCHMARK(BM_ShowcaseSoftware1080x1920)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_ShowcaseSubmit1080x1920)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_ShowcaseSoftware540x960)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
