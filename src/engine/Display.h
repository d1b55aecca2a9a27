#pragma once
// The game's surface: a resizable window, or an offscreen target when headless (so screenshots
// work on a machine with no display). Owns SDL's video state; SDL types stay inside the .cpp.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Math.h"

namespace engine {

class Input;
class PointerDevices;

// What the app hears about the window and the application going to the background and back; it
// stands in for the phone's pause and focus notifications.
enum class LifecycleEvent { FocusGained, FocusLost, Paused, Resumed };

// A rectangle of the drawable in whole pixels, y down.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const PixelRect&) const = default;
};

// Where a window sits on the desktop and its size, in window points.
struct WindowPlacement {
    int x = 0, y = 0;
    int width = 0, height = 0;
};

struct DisplayConfig {
    bool headless = true;
    int width = 540;   // portrait 9:16 by default
    int height = 960;
    // Where to put the window; centred when unset or when the place is on no connected screen.
    std::optional<WindowPlacement> placement{};
    // With no placement: a landscape window sized to the desktop (16:9, up to 1280 x 720 and
    // within the screen's usable area) instead of width x height.
    bool sizeToDesktop = false;
    bool fullscreen = false;
    std::string title = "Glimmer Pop";
    // The window's icon (an SVG or PNG); none when empty or unreadable.
    std::filesystem::path icon{};
    // Headless frames use the software renderer unless told otherwise: identical pixels on every
    // machine, for screenshot tests.
    bool softwareWhenHeadless = true;
};


class Display {
public:
    Display();
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Opens the window or offscreen target; false (with a log line) when video is unavailable.
    bool open(const DisplayConfig& config);
    void close();
    bool isOpen() const;
    bool headless() const;

    int width() const;    // drawable size in pixels
    int height() const;
    void setFullscreen(bool on);
    bool fullscreen() const;
    // The window's last place and size outside fullscreen (what to restore next run); nothing
    // when headless.
    std::optional<WindowPlacement> windowedPlacement() const;

    // The camera the display maps through: its own until the app hands it the engine's.
    Camera& camera() { return *camera_; }
    const Camera& camera() const { return *camera_; }
    void useCamera(Camera* camera) { camera_ = camera ? camera : &ownCamera_; }
    Vec2 screenToWorld(Vec2 pixel) const;
    Vec2 worldToScreen(Vec2 world) const;
    // Mouse positions come in window points; on a HiDPI screen the drawable has more pixels.
    Vec2 windowToWorld(Vec2 windowPoint) const;

    // Reads the window's events into the input queue through pointerDevices(): mouse, first touch,
    // keyboard and gamepads all become the same pointer events. F11 and Alt+Enter toggle
    // fullscreen. False when the player closed the window.
    bool pumpEvents(Input& input);
    // Whether the last pumpEvents() read any event at all.
    bool hadEvents() const;
    // The devices behind the pointer; the app calls pointerDevices().update(dt, input) once a frame.
    PointerDevices& pointerDevices();
    const PointerDevices& pointerDevices() const;
    // Focus and background changes seen since the last call, oldest first.
    std::vector<LifecycleEvent> takeLifecycleEvents();

    // One frame: clear, let the scene draw through `draw`, present.
    void render(const std::function<void()>& draw);
    // Redraws only `parts` of the frame on the screen: each is cleared and drawn, clipped to it,
    // by `draw`, and only they are sent to the window. Needs keepsFrame().
    void renderParts(const std::vector<PixelRect>& parts, const std::function<void(const PixelRect&)>& draw);
    // Whether the picture on the window stays as drawn between presents (the software renderer
    // draws into the window's own memory), so that a part of it can be redrawn alone. A GL
    // renderer's back buffer is undefined after a present.
    bool keepsFrame() const;
    // Whether the window needs a whole new frame (it was shown, uncovered, resized or turned
    // fullscreen) since the last call.
    bool takeWholeFrameRequest();
    // Waits up to `timeoutMs` for the window's next event, without taking it; true when one came.
    bool waitForEvent(int timeoutMs);
    // The name of the renderer in use ("software", "opengl", ...); empty when closed.
    std::string rendererName() const;
    // Writes the last rendered frame as PNG.
    bool screenshot(const std::filesystem::path& file);

    // For the renderer: the SDL_Renderer behind this display, as an opaque pointer.
    void* nativeRenderer() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    Camera ownCamera_;
    Camera* camera_ = &ownCamera_;
};

}  // namespace engine
