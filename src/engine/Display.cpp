#include "engine/Display.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PointerDevices.h"

namespace engine {

struct Display::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* target = nullptr;  // headless frames render here
    bool headless = true;
    bool fullscreen = false;
    int width = 0, height = 0;
    bool videoInitialised = false;
    bool gamepadsInitialised = false;
    PointerDevices pointerDevices;
    std::vector<LifecycleEvent> lifecycle;
    std::optional<WindowPlacement> windowed;

    // Remembers the window's place and size while it is neither fullscreen nor maximised.
    void noteWindowed() {
        if (!window || headless) return;
        const Uint32 flags = SDL_GetWindowFlags(window);
        if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))
            return;
        WindowPlacement p;
        SDL_GetWindowPosition(window, &p.x, &p.y);
        SDL_GetWindowSize(window, &p.width, &p.height);
        windowed = p;
    }
};

namespace {

// True when at least a corner's worth of the window would show on a connected screen.
bool onSomeScreen(const WindowPlacement& p) {
    constexpr int kVisible = 64;
    const int screens = SDL_GetNumVideoDisplays();
    for (int i = 0; i < screens; ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayUsableBounds(i, &bounds) != 0 && SDL_GetDisplayBounds(i, &bounds) != 0) continue;
        const SDL_Rect window{p.x, p.y, p.width, p.height};
        SDL_Rect overlap;
        if (SDL_IntersectRect(&window, &bounds, &overlap) && overlap.w >= kVisible && overlap.h >= kVisible) return true;
    }
    return false;
}

// A 16:9 window for a first run on a desktop: 1280 x 720, or smaller on a small screen.
void desktopSize(int& width, int& height) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    float h = std::min(720.0f, static_cast<float>(usable.h) * 0.85f);
    float w = h * 16.0f / 9.0f;
    if (w > static_cast<float>(usable.w) * 0.9f) {
        w = static_cast<float>(usable.w) * 0.9f;
        h = w * 9.0f / 16.0f;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
}

void setIcon(SDL_Window* window, const std::filesystem::path& file) {
    if (file.empty()) return;
    SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
    SDL_Surface* icon = nullptr;
    if (rw) {
        icon = file.extension() == ".svg" ? IMG_LoadSizedSVG_RW(rw, 128, 128) : IMG_Load_RW(rw, 0);
        SDL_RWclose(rw);
    }
    if (!icon) {
        Log::warning("cannot read the window icon " + file.string());
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace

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
    // Gamepads only for a window a player sits at: a headless run reads scripted input alone.
    if (!config.headless) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
            impl_->gamepadsInitialised = true;
        else
            Log::warning(std::string("gamepads are unavailable: ") + SDL_GetError());
    }

    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.headless)
        flags |= SDL_WINDOW_HIDDEN;
    else
        flags |= SDL_WINDOW_RESIZABLE | (config.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, width = config.width, height = config.height;
    if (config.sizeToDesktop && !config.placement && !config.headless) desktopSize(width, height);
    if (config.placement && !config.headless) {
        width = config.placement->width;
        height = config.placement->height;
        if (onSomeScreen(*config.placement)) {
            x = config.placement->x;
            y = config.placement->y;
        }
    }
    impl_->window = SDL_CreateWindow(config.title.c_str(), x, y, width, height, flags);
    if (!impl_->window) {
        Log::error(std::string("cannot create the window: ") + SDL_GetError());
        close();
        return false;
    }
    if (!config.headless) {
        SDL_SetWindowMinimumSize(impl_->window, 320, 320);
        setIcon(impl_->window, config.icon);
        impl_->noteWindowed();
        if (impl_->windowed) {
            const WindowPlacement& p = *impl_->windowed;
            Log::info("window " + std::to_string(p.width) + "x" + std::to_string(p.height) + " at " +
                      std::to_string(p.x) + "," + std::to_string(p.y));
        }
    }
    Uint32 rendererFlags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;
    if (config.headless) rendererFlags = config.softwareWhenHeadless ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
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
    impl_->noteWindowed();
    impl_->pointerDevices.closeControllers();
    if (impl_->gamepadsInitialised) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    impl_->gamepadsInitialised = false;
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
std::optional<WindowPlacement> Display::windowedPlacement() const { return impl_->windowed; }
void* Display::nativeRenderer() const { return impl_->renderer; }

void Display::setFullscreen(bool on) {
    if (!impl_->window || impl_->headless || on == impl_->fullscreen) return;
    SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    impl_->fullscreen = on;
    SDL_GetRendererOutputSize(impl_->renderer, &impl_->width, &impl_->height);
}

Vec2 Display::screenToWorld(Vec2 pixel) const {
    const float h = static_cast<float>(impl_->height > 0 ? impl_->height : 1);
    const float unitsPerPixel = camera_->halfHeight * 2.0f / h;
    return {camera_->center.x + (pixel.x - static_cast<float>(impl_->width) * 0.5f) * unitsPerPixel,
            camera_->center.y - (pixel.y - h * 0.5f) * unitsPerPixel};
}

Vec2 Display::worldToScreen(Vec2 world) const {
    const float h = static_cast<float>(impl_->height > 0 ? impl_->height : 1);
    const float pixelsPerUnit = h / (camera_->halfHeight * 2.0f);
    return {static_cast<float>(impl_->width) * 0.5f + (world.x - camera_->center.x) * pixelsPerUnit,
            h * 0.5f - (world.y - camera_->center.y) * pixelsPerUnit};
}

Vec2 Display::windowToWorld(Vec2 windowPoint) const {
    int windowW = 0, windowH = 0;
    if (impl_->window) SDL_GetWindowSize(impl_->window, &windowW, &windowH);
    const float sx = windowW > 0 ? static_cast<float>(impl_->width) / static_cast<float>(windowW) : 1.0f;
    const float sy = windowH > 0 ? static_cast<float>(impl_->height) / static_cast<float>(windowH) : 1.0f;
    return screenToWorld({windowPoint.x * sx, windowPoint.y * sy});
}

PointerDevices& Display::pointerDevices() { return impl_->pointerDevices; }
const PointerDevices& Display::pointerDevices() const { return impl_->pointerDevices; }

std::vector<LifecycleEvent> Display::takeLifecycleEvents() {
    std::vector<LifecycleEvent> events;
    events.swap(impl_->lifecycle);
    return events;
}

namespace {
bool isFullscreenToggle(const SDL_KeyboardEvent& key) {
    if (key.keysym.sym == SDLK_F11) return true;
    const bool enter = key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER;
    return enter && (key.keysym.mod & KMOD_ALT) != 0;
}
}  // namespace

bool Display::pumpEvents(Input& input) {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && impl_->renderer && !impl_->headless)
                    SDL_GetRendererOutputSize(impl_->renderer, &impl_->width, &impl_->height);
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_MOVED)
                    impl_->noteWindowed();
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) impl_->lifecycle.push_back(LifecycleEvent::FocusGained);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) impl_->lifecycle.push_back(LifecycleEvent::FocusLost);
                break;
            case SDL_APP_WILLENTERBACKGROUND: impl_->lifecycle.push_back(LifecycleEvent::Paused); break;
            case SDL_APP_DIDENTERFOREGROUND: impl_->lifecycle.push_back(LifecycleEvent::Resumed); break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // The toggle keys are the window's own: Alt+Enter must not also fire a ball. Their
                // releases go on to the input, where a release of an unheld key changes nothing.
                if (e.type == SDL_KEYDOWN && isFullscreenToggle(e.key)) {
                    if (!e.key.repeat) setFullscreen(!fullscreen());
                    continue;
                }
                break;
            default: break;
        }
        impl_->pointerDevices.handleEvent(&e, input, *this);
    }
    return open;
}

void Display::render(const std::function<void()>& draw) {
    if (!impl_->renderer) return;
    SDL_RenderSetClipRect(impl_->renderer, nullptr);
    SDL_SetRenderDrawColor(impl_->renderer, 24, 28, 48, 255);
    SDL_RenderClear(impl_->renderer);
    if (draw) draw();
    // SDL queues drawing until a present; headless frames are never presented, so run the queue
    // here (it would otherwise grow for ever and the frame would only be drawn by a screenshot).
    if (impl_->headless)
        SDL_RenderFlush(impl_->renderer);
    else
        SDL_RenderPresent(impl_->renderer);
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
