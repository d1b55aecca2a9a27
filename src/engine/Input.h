#pragma once
// Player input as events that code can drive. The window, the scripted driver and (later) the
// automated player all queue the same events; the engine applies the queue at the start of each
// frame, so a frame sees a stable state: held / pressed this frame / released this frame.
// Positions are in world units; a screen-to-world mapping turns screen events into world ones.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class PointerSource { Mouse, Touch, Keyboard, Gamepad, Script };

class Input {
public:
    // Queue events (any thread-confined caller on the main thread).
    void pointerDown(Vec2 world, PointerSource source = PointerSource::Script);
    void pointerMove(Vec2 world, PointerSource source = PointerSource::Script);
    void pointerUp(PointerSource source = PointerSource::Script);
    void keyDown(std::string key);
    void keyUp(std::string key);

    // Applied by the engine at the start of a frame.
    void beginFrame();

    bool pointerHeld() const { return held_; }
    bool pointerPressedThisFrame() const { return pressed_; }
    bool pointerReleasedThisFrame() const { return released_; }
    Vec2 pointerPosition() const { return position_; }
    PointerSource pointerSource() const { return source_; }

    bool keyHeld(const std::string& key) const { return heldKeys_.count(key) > 0; }
    bool keyPressedThisFrame(const std::string& key) const { return pressedKeys_.count(key) > 0; }
    // The phone's back key is the escape key here.
    bool backPressedThisFrame() const { return keyPressedThisFrame("escape"); }

    // The user-interface layer answers whether a point lies over one of its elements.
    void setOverInterfaceTest(std::function<bool(Vec2)> test) { overInterface_ = std::move(test); }
    bool isPointerOverInterface() const { return overInterface_ && overInterface_(position_); }
    // Whether the press now held (or just released) landed on an interface element, as the screen
    // was when the press began: a panel that a tap closes is still under the tap's release.
    bool pressBeganOverInterface() const { return pressOverInterface_; }

private:
    struct Event {
        enum Kind { Down, Move, Up, KeyDown, KeyUp } kind;
        Vec2 position;
        PointerSource source;
        std::string key;
    };
    std::vector<Event> queue_;
    bool held_ = false, pressed_ = false, released_ = false;
    bool pressOverInterface_ = false;
    Vec2 position_{};
    PointerSource source_ = PointerSource::Mouse;
    std::set<std::string> heldKeys_, pressedKeys_;
    std::function<bool(Vec2)> overInterface_;
};

}  // namespace engine
