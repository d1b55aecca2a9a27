#pragma once
// Turns every way of pointing into the one pointer of Input: the mouse, the first finger on a touch
// screen, and a virtual aim point steered with the keyboard or a gamepad. The game only ever sees
// pointerDown / pointerMove / pointerUp, so the launcher fires on a key or button exactly as it
// does on a mouse release.
//
// One device holds the pointer at a time: while the mouse button, a finger or the virtual aim holds
// it, the other devices' presses and moves are ignored (a second finger never steals the aim).
//
// The virtual aim point lies on a circle around the launcher pivot: pivot + direction * reach. The
// direction is an angle above the horizontal, in degrees (90 = straight up), kept inside
// [minAngle, maxAngle]; the reach is shortened where needed so the point stays at or below
// kAimCeilingY. Left / right (arrows, A / D, d-pad, left stick) swing it around the pivot, up / down
// nudge it towards / away from straight up by a small step, Space / Enter / the A button fire.
// The first aim movement presses the pointer at the aim point, later movement moves it, and firing
// releases it there. Firing with no aim held presses now and releases on the next frame.
//
// Keys reach Input by name (see keyName); the gamepad's B button is the back key "escape", its
// other buttons are keys named "pad_" + SDL's button name ("pad_a", "pad_start", ...).
//
// SDL types stay in the .cpp: events arrive as `const void*` pointing at an SDL_Event.

#include <memory>
#include <string>

#include "engine/Math.h"

namespace engine {

class Display;
class Input;

class PointerDevices {
public:
    static constexpr float kAimCeilingY = 5.9f;   // the aim point never goes above this height
    static constexpr float kStickDeadZone = 0.25f;

    PointerDevices();
    ~PointerDevices();
    PointerDevices(const PointerDevices&) = delete;
    PointerDevices& operator=(const PointerDevices&) = delete;

    // Feeds one SDL_Event; returns true when the event was consumed here (pointer, key and gamepad
    // events). Window focus loss is observed (held aim keys and the held pointer are forgotten, so
    // nothing fires on an alt-tab) but not consumed.
    bool handleEvent(const void* sdlEvent, Input& input, const Display& display);

    // Once per frame, before Engine::frame(): swings the aim by the held keys and the stick over
    // `dt` seconds, and completes a fire that had no aim held.
    void update(float dt, Input& input);

    // Closes every gamepad this object opened (safe when the controller subsystem is already gone).
    void closeControllers();
    int openControllerCount() const;

    // Aim configuration, in world units and degrees.
    void setPivot(Vec2 pivot);
    Vec2 pivot() const;
    void setReach(float reach);
    float reach() const;
    void setAngleLimits(float minDegrees, float maxDegrees);
    float minAngle() const;
    float maxAngle() const;
    void setAngle(float degrees);   // clamped to the limits; sends nothing
    float angle() const;
    void setTurnSpeed(float degreesPerSecond);   // held key, or the stick fully deflected
    float turnSpeed() const;
    void setNudgeStep(float degrees);            // one up / down press
    float nudgeStep() const;

    // Whether keys and pads aim and fire (on by default). Off, their keys still reach the input as
    // key events: a screen without a launcher (the level editor) takes the arrows for itself.
    void setAimEnabled(bool on);
    bool aimEnabled() const;

    Vec2 aimPoint() const;
    bool virtualPointerHeld() const;   // the keyboard / gamepad aim currently holds the pointer

    // Input's name for an SDL keycode ("escape", "space", "return", "left", "a", ...).
    static std::string keyName(int sdlKeycode);
    // Input's name for an SDL game controller button ("escape" for B, "pad_a", "pad_dpleft", ...).
    static std::string buttonName(int sdlButton);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
