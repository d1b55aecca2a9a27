#include "engine/Display.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PointerDevices.h"
#include "engine/TextFile.h"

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
    bool softwareWindow = false;   // a window drawn by the software renderer: it keeps its frame
    bool wholeFrameWanted = true;
    bool hadEvents = false;
    std::string rendererName;
    PointerDevices pointerDevices;
    std::vector<LifecycleEvent> lifecycle;
    // The game is paused: minimised, or sent to the background by the system. One pause and one
    // resume however many of these signals arrive.
    bool paused = false;
    void setPaused(bool on) {
        if (paused == on) return;
        paused = on;
        lifecycle.push_back(on ? LifecycleEvent::Paused : LifecycleEvent::Resumed);
    }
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
// A machine with a GPU has a render node. Without one, GL is a rasteriser on the CPU that costs
// more per frame than SDL's software renderer, and loading it maps tens of megabytes; so the
// software renderer is the cheaper choice there. SDL_RENDER_DRIVER still decides when set.
bool hasGpuDevice() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}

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

// Sets an environment variable for as long as it lives, unless the user set it (or the value is
// null); then takes it away again. Only for the start, before any other thread runs.
class ScopedDefaultEnv {
public:
    ScopedDefaultEnv(const char* name, const char* value) : name_(name) {
        if (!value || std::getenv(name)) return;
        setenv(name, value, 0);
        set_ = true;
    }
    ~ScopedDefaultEnv() {
        if (set_) unsetenv(name_);
    }
    ScopedDefaultEnv(const ScopedDefaultEnv&) = delete;
    ScopedDefaultEnv& operator=(const ScopedDefaultEnv&) = delete;

private:
    const char* name_;
    bool set_ = false;
};

// Whether a session message bus can be reached without starting one: named in the environment,
// or at its usual socket.
bool sessionBusReachable() {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS")) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
}

// SDL's video start connects to the session bus (for the screensaver and input methods), and
// without one the bus library forks a launcher to start a bus daemon for this session. The game
// needs neither: where no bus runs, an address of a kind no library knows makes the connection
// fail at once. The game also takes no typed text, so the window system's input method need not
// parse the locale's table of compose sequences (thousands of lines, at every start): an empty
// one keeps keys and gamepads as they are. Both hold only while SDL starts, so that a program the
// game opens (a browser) gets the user's environment unchanged.
struct QuietVideoStart {
    ScopedDefaultEnv bus{"DBUS_SESSION_BUS_ADDRESS", sessionBusReachable() ? nullptr : "disabled:"};
    ScopedDefaultEnv compose{"XCOMPOSEFILE", "/dev/null"};
};

}  // namespace

Display::Display() : impl_(std::make_unique<Impl>()) {}

Display::~Display() { close(); }

bool Display::open(const DisplayConfig& config) {
    close();
    impl_->headless = config.headless;
    // With no display and no choice made, SDL would pick a driver silently; say which one we use.
    // Software frames need no GL stack: the dummy driver draws them without loading one.
    if (config.headless && !std::getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, config.softwareWhenHeadless ? "dummy" : "offscreen");
    std::optional<QuietVideoStart> quietStart;
    if (!config.headless) quietStart.emplace();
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

    quietStart.reset();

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
    // Frames are paced by the game's own clock, never by vertical sync (a driver may spin a core
    // waiting for it).
    const char* chosen = std::getenv("SDL_RENDER_DRIVER");
    const bool software = config.headless ? config.softwareWhenHeadless
                                          : (chosen ? std::string_view(chosen) == "software" : !hasGpuDevice());
    const Uint32 rendererFlags = software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
    // Left alone, SDL would show the software renderer's frame through a GL texture, loading the
    // whole GL stack after all; the window system's shared memory is cheaper without a GPU.
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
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
    if (SDL_GetRendererInfo(impl_->renderer, &info) == 0) {
        impl_->rendererName = info.name;
        Log::info(std::string("renderer: ") + info.name);
    }
    impl_->softwareWindow = !config.headless && impl_->rendererName == "software";
    impl_->wholeFrameWanted = true;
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
    impl_->rendererName.clear();
    impl_->softwareWindow = false;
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
    impl_->wholeFrameWanted = true;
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
    impl_->hadEvents = false;
    while (SDL_PollEvent(&e)) {
        impl_->hadEvents = true;
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && impl_->renderer && !impl_->headless)
                    SDL_GetRendererOutputSize(impl_->renderer, &impl_->width, &impl_->height);
                if (e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESTORED ||
                    e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
                    impl_->wholeFrameWanted = true;
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_MOVED)
                    impl_->noteWindowed();
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) impl_->lifecycle.push_back(LifecycleEvent::FocusGained);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) impl_->lifecycle.push_back(LifecycleEvent::FocusLost);
                // On the desktop, minimising is going to the background and restoring is coming back.
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) impl_->setPaused(true);
                if (e.window.event == SDL_WINDOWEVENT_RESTORED) impl_->setPaused(false);
                break;
            case SDL_APP_WILLENTERBACKGROUND: impl_->setPaused(true); break;
            case SDL_APP_DIDENTERFOREGROUND: impl_->setPaused(false); break;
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

void Display::renderParts(const std::vector<PixelRect>& parts, const std::function<void(const PixelRect&)>& draw) {
    if (!impl_->renderer || parts.empty()) return;
    SDL_Renderer* r = impl_->renderer;
    std::vector<SDL_Rect> rects;
    rects.reserve(parts.size());
    for (const PixelRect& p : parts) {
        SDL_Rect rect{p.x, p.y, p.w, p.h};
        const SDL_Rect screen{0, 0, impl_->width, impl_->height};
        if (!SDL_IntersectRect(&rect, &screen, &rect)) continue;
        rects.push_back(rect);
        SDL_RenderSetClipRect(r, &rect);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, 24, 28, 48, 255);
        SDL_RenderFillRect(r, &rect);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        draw({rect.x, rect.y, rect.w, rect.h});
    }
    SDL_RenderSetClipRect(r, nullptr);
    if (impl_->softwareWindow) {
        // The software renderer's present would send the whole window; send the parts alone.
        SDL_RenderFlush(r);
        SDL_UpdateWindowSurfaceRects(impl_->window, rects.data(), static_cast<int>(rects.size()));
    } else if (impl_->headless) {
        SDL_RenderFlush(r);
    } else {
        SDL_RenderPresent(r);
    }
}

bool Display::hadEvents() const { return impl_->hadEvents; }

bool Display::keepsFrame() const { return impl_->softwareWindow || (impl_->headless && impl_->target); }

bool Display::takeWholeFrameRequest() { return std::exchange(impl_->wholeFrameWanted, false); }

bool Display::waitForEvent(int timeoutMs) {
    if (!impl_->videoInitialised) return false;
    return SDL_WaitEventTimeout(nullptr, timeoutMs < 0 ? 0 : timeoutMs) == 1;
}

std::string Display::rendererName() const { return impl_->rendererName; }
namespace {

// The PNG encoding of a surface, in memory.
bool encodePng(SDL_Surface* surface, std::string& out) {
    SDL_RWops* sink = SDL_AllocRW();
    if (!sink) return false;
    sink->type = SDL_RWOPS_UNKNOWN;
    sink->hidden.unknown.data1 = &out;
    sink->size = [](SDL_RWops* rw) -> Sint64 { return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size()); };
    sink->seek = [](SDL_RWops* rw, Sint64, int) -> Sint64 { return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size()); };
    sink->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    sink->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(rw->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
        return count;
    };
    sink->close = [](SDL_RWops* rw) -> int {
        SDL_FreeRW(rw);
        return 0;
    };
    return IMG_SavePNG_RW(surface, sink, 1) == 0;
}

}  // namespace

bool Display::screenshot(const std::filesystem::path& file) {
    if (!impl_->renderer) {
        Log::error("no frame to take a screenshot of: video is unavailable");
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, impl_->width, impl_->height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    bool ok = SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) == 0;
    std::string png;
    if (ok) ok = encodePng(surface, png);
    if (!ok) Log::error("cannot take the screenshot " + file.string() + ": " + SDL_GetError());
    SDL_FreeSurface(surface);
    if (!ok) return false;
    if (file.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    // Written by our own checked write: the image library's file output does not report a write
    // that failed when the file was closed (a full disk).
    std::string reason;
    if (!writeTextFile(file, png, reason)) {
        Log::error("cannot write the screenshot " + file.string() + ": " + reason);
        SDL_SetError("%s", reason.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
