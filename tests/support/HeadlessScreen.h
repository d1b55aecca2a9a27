#pragma once
// Shared by the tests that draw: a headless display of the phone's default size with an engine
// drawing to it every frame, and a count of the pixels two screenshots differ in.

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <memory>

#include "engine/Canvas.h"
#include "engine/Display.h"
#include "engine/Drawable.h"
#include "engine/Engine.h"
#include "engine/Graphics.h"

namespace testsupport {

class HeadlessScreen {
public:
    static constexpr int kWidth = 540, kHeight = 960;

    // Opens the display and the engine; false when no offscreen video is available.
    bool open(engine::EngineConfig config = {}) {
        engine::DisplayConfig dc;
        dc.headless = true;
        dc.width = kWidth;
        dc.height = kHeight;
        if (!display.open(dc)) return false;
        if (config.assetDir.empty()) config.assetDir = GLIMMER_SOURCE_ASSETS;
        engine = std::make_unique<engine::Engine>(config);
        graphics = std::make_unique<engine::Graphics>(display, engine->resources());
        engine::Canvas::setGraphics(graphics.get());
        display.useCamera(&engine->camera());
        engine->setRenderHook([this] { display.render([this] { engine->drawList().draw(*graphics); }); });
        return true;
    }
    ~HeadlessScreen() {
        engine::Canvas::setGraphics(nullptr);
        engine.reset();
        graphics.reset();
    }

    engine::Display display;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::Graphics> graphics;
};

// How many pixels of two PNG files differ in colour (0 when either cannot be read).
inline int differingPixels(const std::filesystem::path& a, const std::filesystem::path& b) {
    SDL_Surface* ra = IMG_Load(a.string().c_str());
    SDL_Surface* rb = IMG_Load(b.string().c_str());
    if (!ra || !rb) {
        if (ra) SDL_FreeSurface(ra);
        if (rb) SDL_FreeSurface(rb);
        return 0;
    }
    SDL_Surface* sa = SDL_ConvertSurfaceFormat(ra, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Surface* sb = SDL_ConvertSurfaceFormat(rb, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(ra);
    SDL_FreeSurface(rb);
    int n = 0;
    for (int y = 0; y < sa->h && y < sb->h; ++y)
        for (int x = 0; x < sa->w && x < sb->w; ++x) {
            const auto* pa = static_cast<const Uint8*>(sa->pixels) + y * sa->pitch + x * 4;
            const auto* pb = static_cast<const Uint8*>(sb->pixels) + y * sb->pitch + x * 4;
            if (pa[0] != pb[0] || pa[1] != pb[1] || pa[2] != pb[2]) ++n;
        }
    SDL_FreeSurface(sa);
    SDL_FreeSurface(sb);
    return n;
}

}  // namespace testsupport
