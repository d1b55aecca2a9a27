#include "engine/Display.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>

#include "engine/Input.h"
#include "engine/Log.h"

namespace engine {

struct Display::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* target = nullptr;  // headless frames render here
    bool headless = true;
    bool fullscreen = false;
    int width = 0, height = 0;
    bool videoInitialised = false;
};

Display::Display() : impl_(std::make_unique<Impl>()) {}

Display::~Display() { close(); }

bool Display::open(const DisplayConfig& config) {
    close();
    impl_->headless = config.headless;
    // With no display and no choice made, SDL would pick a driver silently; say which one we use.
    if (config.headless && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::error(std::string("video is unavailable: ") + SDL_GetError());
        return false;
    }
    impl_->videoInitialised = true;
    Log::info(std::string("video driver: ") + SDL_GetCurrentVideoDriver());

    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.headless)
        flags |= SDL_WINDOW_HIDDEN;
    else
        flags |= SDL_WINDOW_RESIZABLE | (config.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    impl_->window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     config.width, config.height, flags);
    if (!impl_->window) {
        Log::error(std::string("cannot create the window: ") + SDL_GetError());
        close();
        return false;
    }
    // Headless frames use the software renderer: identical pixels on every machine.
    const Uint32 rendererFlags = config.headless ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;
    impl_->renderer = SDL_CreateRenderer(impl_->window, -1, rendererFlags | SDL_RENDERER_TARGETTEXTURE);
    if (!impl_->renderer) impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl_->renderer) {
        Log::error(std::string("cannot create a renderer: ") + SDL_GetError());
        close();
        return false;
    }
    SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_BLEND);
    impl_->fullscreen = config.fullscreen && !config.headless;
    if (config.headless) {
        impl_->width = config.width;
        impl_->height = config.height;
        impl_->target = SDL_CreateTexture(impl_->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                          config.width, config.height);
        SDL_SetRenderTarget(impl_->renderer, impl_->target);
    } else {
        SDL_GetRendererOutputSize(impl_->renderer, &impl_->width, &impl_->height);
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(impl_->renderer, &info) == 0) Log::info(std::string("renderer: ") + info.name);
    return true;
}

void Display::close() {
    if (impl_->target) SDL_DestroyTexture(impl_->target);
    if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    impl_->target = nullptr;
    impl_->renderer = nullptr;
    impl_->window = nullptr;
    if (impl_->videoInitialised) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    impl_->videoInitialised = false;
}

bool Display::isOpen() const { return impl_->renderer != nullptr; }
bool Display::headless() const { return impl_->headless; }
int Display::width() const { return impl_->width; }
int Display::height() const { return impl_->height; }
bool Display::fullscreen() const { return impl_->fullscreen; }
void* Display::nativeRenderer() const { return impl_->renderer; }

void Display::setFullscreen(bool on) {
    if (!impl_->window || impl_->headless || on == impl_->fullscreen) return;
    SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    impl_->fullscreen = on;
    SDL_GetRendererOutputSize(impl_->renderer, &impl_->width, &impl_->height);
}

Vec2 Display::screenToWorld(Vec2 pixel) const {
    const float h = static_cast<float>(impl_->height > 0 ? impl_->height : 1);
    const float unitsPerPixel = camera_.halfHeight * 2.0f / h;
    return {camera_.center.x + (pixel.x - static_cast<float>(impl_->width) * 0.5f) * unitsPerPixel,
            camera_.center.y - (pixel.y - h * 0.5f) * unitsPerPixel};
}

Vec2 Display::worldToScreen(Vec2 world) const {
    const float h = static_cast<float>(impl_->height > 0 ? impl_->height : 1);
    const float pixelsPerUnit = h / (camera_.halfHeight * 2.0f);
    return {static_cast<float>(impl_->width) * 0.5f + (world.x - camera_.center.x) * pixelsPerUnit,
            h * 0.5f - (world.y - camera_.center.y) * pixelsPerUnit};
}

namespace {
std::string keyName(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE: case SDLK_AC_BACK: return "escape";
        case SDLK_SPACE: return "space";
        case SDLK_RETURN: return "return";
        case SDLK_LEFT: return "left";
        case SDLK_RIGHT: return "right";
        case SDLK_UP: return "up";
        case SDLK_DOWN: return "down";
        case SDLK_TAB: return "tab";
        case SDLK_F11: return "f11";
        default: break;
    }
    std::string name = SDL_GetKeyName(key);
    for (auto& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return name;
}
}  // namespace

bool Display::pumpEvents(Input& input) {
    // The pixel position of mouse events is in window points; scale to drawable pixels (HiDPI).
    int windowW = 1, windowH = 1;
    if (impl_->window) SDL_GetWindowSize(impl_->window, &windowW, &windowH);
    const float sx = static_cast<float>(impl_->width) / static_cast<float>(windowW > 0 ? windowW : 1);
    const float sy = static_cast<float>(impl_->height) / static_cast<float>(windowH > 0 ? windowH : 1);
    auto world = [&](int x, int y) { return screenToWorld({static_cast<float>(x) * sx, static_cast<float>(y) * sy}); };

    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    SDL_GetRendererOutputSize(impl_->renderer, &impl_->width, &impl_->height);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    input.pointerDown(world(e.button.x, e.button.y), PointerSource::Mouse);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) input.pointerMove(world(e.motion.x, e.motion.y), PointerSource::Mouse);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    input.pointerUp(PointerSource::Mouse);
                break;
            case SDL_KEYDOWN:
                if (!e.key.repeat) input.keyDown(keyName(e.key.keysym.sym));
                break;
            case SDL_KEYUP: input.keyUp(keyName(e.key.keysym.sym)); break;
            default: break;
        }
    }
    return open;
}

void Display::render(const std::function<void()>& draw) {
    if (!impl_->renderer) return;
    SDL_SetRenderDrawColor(impl_->renderer, 24, 28, 48, 255);
    SDL_RenderClear(impl_->renderer);
    if (draw) draw();
    if (!impl_->headless) SDL_RenderPresent(impl_->renderer);
}

bool Display::screenshot(const std::filesystem::path& file) {
    if (!impl_->renderer) {
        Log::error("no frame to take a screenshot of: video is unavailable");
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, impl_->width, impl_->height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    bool ok = SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) == 0;
    if (ok) {
        if (file.has_parent_path()) {
            std::error_code ec;
            std::filesystem::create_directories(file.parent_path(), ec);
        }
        ok = IMG_SavePNG(surface, file.string().c_str()) == 0;
    }
    if (!ok) Log::error("cannot write the screenshot " + file.string() + ": " + SDL_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace engine
