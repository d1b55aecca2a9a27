/*
 * Turns SDL mouse, touch, keyboard and gamepad events into one pointer and a set of named key
 * presses for Input. The pointer has a single owner at a time: mouse, finger, or a virtual pointer
 * standing on an arc around a pivot and steered by an angle. Mouse and finger events go straight
 * to Input as they arrive, while held turn keys, d-pads and sticks are only recorded by
 * handleEvent and take effect in update, which must therefore run once a frame. Nudges and fires
 * act within the event, except that a fire with nothing aimed is finished by a later update. With
 * the aim off, keys and buttons still reach Input but no longer steer.
 */
#include "engine/PointerDevices.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "engine/Display.h"
#include "engine/Input.h"
#include "engine/Log.h"

namespace engine {

namespace {

// Which device holds the pointer; the others are ignored until it lets go.
enum class Owner { None, Mouse, Touch, Virtual };

// Keys (by Input's names) that swing the aim: +1 to the left (the angle grows), -1 to the right.
int turnOfKey(const std::string& key) {
    // Arrows and letters are matched by the lower-case names that keyName produces.
    if (key == "left" || key == "a") return 1;
    if (key == "right" || key == "d") return -1;
    return 0;
}

// Keys that nudge the aim: +1 towards straight up, -1 away from it.
int nudgeOfKey(const std::string& key) {
    if (key == "up" || key == "w") return 1;
    if (key == "down" || key == "s") return -1;
    return 0;
}

bool isFireKey(const std::string& key) { return key == "space" || key == "return"; }

// A stick axis in [-1, 1], zero inside the dead zone.
float stickValue(Sint16 raw) {
    // Sint16 reaches -32768, which divides to slightly below -1, hence the clamp. Values outside
    // the dead zone are passed on unscaled, so the stick's output jumps from 0 to the dead zone's
    // edge.
    const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    return std::abs(v) < PointerDevices::kStickDeadZone ? 0.0f : v;
}

}  // namespace

// All state behind PointerDevices. Event handlers and update both go through owner before sending
// any pointer call, which keeps two devices from interleaving presses, moves and releases.
struct PointerDevices::Impl {
    struct Pad {
        SDL_GameController* controller = nullptr;  // null for a pad we see events of but did not open
        bool left = false, right = false;          // d-pad held
        bool tappedLeft = false, tappedRight = false;  // pressed since the last update
        float stickX = 0;
        // With the aim off the left stick is a d-pad for the focus: the direction it is pushed to.
        std::string stickKey;
    };

    Owner owner = Owner::None;
    // Meaningful only while owner is Touch; both ids are needed to recognise the finger that made
    // the press.
    SDL_TouchID touchId = 0;
    SDL_FingerID fingerId = 0;

    Vec2 pivot{0.0f, -4.2f};
    float reach = 6.0f;
    float minAngle = 10.0f, maxAngle = 170.0f;
    // Degrees, counter-clockwise from the positive x axis: 0 points right, 90 straight up, 180
    // left. Kept within minAngle and maxAngle by clampAngle wherever it is changed.
    float angle = 90.0f;
    float turnSpeed = 90.0f;
    float nudgeStep = 1.0f;

    // The source that last steered or fired the virtual pointer; the release is reported under it.
    PointerSource virtualSource = PointerSource::Keyboard;
    // The last point given to Input for the virtual pointer, compared against in aimMoved so that
    // an unchanged aim sends no move.
    Vec2 lastSent{};
    bool pendingRelease = false;  // a fire pressed the pointer; release it on the next frame
    // Updates seen since a pending fire pressed the pointer; reset by each such fire.
    int pendingUpdates = 0;

    bool aimEnabled = true;
    // Held keys turn until their key up. Tapped keys survive the key up until the next
    // turnThisFrame, so a press and release between two frames still turns the aim for one frame.
    std::set<std::string> heldTurnKeys, tappedTurnKeys;
    // Keyed by SDL's joystick instance id, which stays with a pad while it is connected, unlike
    // the device index.
    std::map<SDL_JoystickID, Pad> pads;

    float clampAngle(float a) const { return std::clamp(a, minAngle, maxAngle); }

    Vec2 aimPoint() const {
        const Vec2 dir{std::cos(angle * kDegToRad), std::sin(angle * kDegToRad)};
        float r = reach;
        // Shortens the reach so the point stops at the ceiling height. The outer max keeps the
        // length from going negative when the pivot is already above it, and the test on dir.y
        // avoids dividing by almost zero; a level or downward aim keeps its full reach. With the
        // default pivot and reach, an angle of 90 gives y = -4.2 + 6 = 1.8, or the ceiling if that
        // is lower.
        if (dir.y > 1e-6f) r = std::min(r, std::max(0.0f, (kAimCeilingY - pivot.y) / dir.y));
        return pivot + dir * r;
    }

    // Any aim change: the first one presses the pointer at the aim point, later ones move it.
    void aimMoved(Input& input, PointerSource source) {
        // While the mouse or a finger owns the pointer neither branch runs: the angle set by the
        // caller stays changed, but Input hears nothing of it.
        if (owner == Owner::None) {
            owner = Owner::Virtual;
            virtualSource = source;
            lastSent = aimPoint();
            input.pointerDown(lastSent, source);
        } else if (owner == Owner::Virtual) {
            virtualSource = source;
            const Vec2 p = aimPoint();
            // Turning on against an angle limit gives the same point each frame, and no move is
            // sent for it.
            if (!(p == lastSent)) {
                lastSent = p;
                input.pointerMove(p, source);
            }
        }
    }

    void releaseVirtual(Input& input) {
        // The move comes first so that the release happens at the current aim, even if the pivot,
        // reach or angle was set since the last move.
        lastSent = aimPoint();
        input.pointerMove(lastSent, virtualSource);
        input.pointerUp(virtualSource);
        owner = Owner::None;
        pendingRelease = false;
    }

    void fire(Input& input, PointerSource source) {
        // A pointer already held by the aim is released at once, and that release is the shot.
        // With the mouse or a finger as owner the fire is dropped.
        if (owner == Owner::Virtual) {
            if (pendingRelease) return;  // the previous fire is still on its way
            virtualSource = source;
            releaseVirtual(input);
        } else if (owner == Owner::None) {
            // Nothing aimed yet: press now, let one frame see the pointer held, release next frame.
            aimMoved(input, source);
            // Set after aimMoved has taken ownership; update looks at this flag only while owner
            // is Virtual.
            pendingRelease = true;
            pendingUpdates = 0;
        }
    }

    void nudge(int towardsUp, Input& input, PointerSource source) {
        // Limits an upward nudge to the distance left to 90, so it lands on straight up instead of
        // swinging past it: from 90.4 with a step of 1 it moves 0.4. Downward nudges use the full
        // step, away from 90 on whichever side the aim is, and at exactly 90 there is no side, so
        // the angle stays.
        const float step = std::min(nudgeStep, std::abs(angle - 90.0f));
        if (towardsUp > 0)
            angle += angle > 90.0f ? -step : step;
        else if (angle != 90.0f)
            angle += angle > 90.0f ? nudgeStep : -nudgeStep;
        // The limits may exclude 90, so even a nudge towards it needs clamping. aimMoved then runs
        // even if the angle did not change, so a nudge can press a free pointer.
        angle = clampAngle(angle);
        aimMoved(input, source);
    }

    // Forget everything held, without firing: the window lost the keyboard, the mouse and the pads.
    void forgetHeld() {
        // Only the state here is dropped; no pointerUp goes to Input, since a release is what
        // fires.
        owner = Owner::None;
        pendingRelease = false;
        heldTurnKeys.clear();
        tappedTurnKeys.clear();
        for (auto& [id, pad] : pads) {
            pad.left = pad.right = pad.tappedLeft = pad.tappedRight = false;
            pad.stickX = 0;
        }
    }

    void openController(int deviceIndex) {
        // Joysticks without a game controller mapping are left alone.
        if (!SDL_IsGameController(deviceIndex)) return;
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
        // A second added event for an open pad must not open it again, as SDL counts opens and
        // each one needs its own close. count comes first so that the lookup does not create an
        // entry.
        if (pads.count(id) && pads[id].controller) return;
        SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
        if (!controller) {
            Log::warning(std::string("cannot open the gamepad: ") + SDL_GetError());
            return;
        }
        // Fills in an existing entry if button or axis events arrived before the pad was opened,
        // keeping its held state.
        pads[id].controller = controller;
        const char* name = SDL_GameControllerName(controller);
        Log::info(std::string("gamepad connected: ") + (name ? name : "unnamed"));
    }

    void closeController(SDL_JoystickID id) {
        auto it = pads.find(id);
        if (it == pads.end()) return;
        // An entry made only by events has no controller, so it is erased without a close or a log
        // line.
        const bool opened = it->second.controller != nullptr;
        if (opened && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_GameControllerClose(it->second.controller);
        pads.erase(it);
        if (opened) Log::info("gamepad disconnected");
    }

    bool handleMouse(const SDL_Event& e, Input& input, const Display& display) {
        auto at = [&display](Sint32 x, Sint32 y) {
            // Mouse events carry window coordinates, whereas touches go through screenToWorld
            // instead.
            return display.windowToWorld({static_cast<float>(x), static_cast<float>(y)});
        };
        switch (e.type) {
            case SDL_MOUSEBUTTONDOWN:
                // A touch is read from the finger events; SDL's mouse copy of it would count twice.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
                // Mouse is accepted as owner too, so a repeated press without a release in between
                // is passed on rather than ignored.
                if (owner == Owner::None || owner == Owner::Mouse) {
                    owner = Owner::Mouse;
                    input.pointerDown(at(e.button.x, e.button.y), PointerSource::Mouse);
                }
                return true;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
                // A free pointer follows the mouse without being pressed; owner stays None.
                if (owner == Owner::None || owner == Owner::Mouse)
                    input.pointerMove(at(e.motion.x, e.motion.y), PointerSource::Mouse);
                return true;
            case SDL_MOUSEWHEEL: {
                if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
                const float notches = static_cast<float>(e.wheel.y);
                // SDL reports flipped wheels with the opposite sign, so they are negated back. The
                // wheel ignores who owns the pointer.
                input.wheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches);
                return true;
            }
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
                if (owner == Owner::Mouse) {
                    // Brings the pointer to the exact spot of the release, which may differ from
                    // the last motion event.
                    input.pointerMove(at(e.button.x, e.button.y), PointerSource::Mouse);
                    input.pointerUp(PointerSource::Mouse);
                    owner = Owner::None;
                }
                return true;
            default: return false;
        }
    }

    bool handleTouch(const SDL_Event& e, Input& input, const Display& display) {
        const SDL_TouchFingerEvent& f = e.tfinger;
        // Touches that SDL makes up from the mouse: the mouse events themselves are read instead.
        if (f.touchId == SDL_MOUSE_TOUCHID) return true;
        // SDL gives finger positions as fractions of the window, 0 to 1, so they are scaled to the
        // display first: x = 0.5 on a width of 1280 becomes 640.
        const Vec2 world = display.screenToWorld(
            {f.x * static_cast<float>(display.width()), f.y * static_cast<float>(display.height())});
        // Later fingers fail this test, so they neither move nor release the pointer. Once the
        // owning finger lifts, a finger already down does not take over; that needs a new
        // FINGERDOWN.
        const bool ours = owner == Owner::Touch && f.touchId == touchId && f.fingerId == fingerId;
        switch (e.type) {
            case SDL_FINGERDOWN:
                if (owner == Owner::None) {
                    owner = Owner::Touch;
                    touchId = f.touchId;
                    fingerId = f.fingerId;
                    input.pointerDown(world, PointerSource::Touch);
                }
                return true;
            case SDL_FINGERMOTION:
                if (ours) input.pointerMove(world, PointerSource::Touch);
                return true;
            case SDL_FINGERUP:
                if (ours) {
                    input.pointerMove(world, PointerSource::Touch);
                    input.pointerUp(PointerSource::Touch);
                    owner = Owner::None;
                }
                return true;
            default: return false;
        }
    }

    bool handleKey(const SDL_Event& e, Input& input) {
        key(PointerDevices::keyName(e.key.keysym.sym), e.type == SDL_KEYDOWN, e.key.repeat != 0, input);
        return true;
    }

    void key(const std::string& name, bool down, bool repeat, Input& input) {
        if (down) {
            // Auto-repeat is kept from Input and from turning and firing; only nudges act on it.
            if (!repeat) input.keyDown(name);
            if (!aimEnabled) return;
            if (turnOfKey(name) != 0 && !repeat) {
                heldTurnKeys.insert(name);
                tappedTurnKeys.insert(name);
            }
            if (const int n = nudgeOfKey(name)) nudge(n, input, PointerSource::Keyboard);  // repeats nudge again
            if (isFireKey(name) && !repeat) fire(input, PointerSource::Keyboard);
        } else {
            // Done whether or not the aim is on, so a key pressed before a switch is still
            // released. The tapped set is left for the next update to consume.
            input.keyUp(name);
            heldTurnKeys.erase(name);
        }
    }

    bool handleController(const SDL_Event& e, Input& input) {
        switch (e.type) {
            // In an added event SDL's which is a device index; in a removed event it is the
            // instance id.
            case SDL_CONTROLLERDEVICEADDED: openController(e.cdevice.which); return true;
            case SDL_CONTROLLERDEVICEREMOVED: closeController(e.cdevice.which); return true;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
                const int button = e.cbutton.button;
                // Creates an entry with a null controller when the pad is not known yet, so its
                // buttons still work.
                Pad& pad = pads[e.cbutton.which];
                if (down)
                    input.keyDown(PointerDevices::buttonName(button));
                else
                    input.keyUp(PointerDevices::buttonName(button));
                if (!aimEnabled) return true;  // the buttons navigate the panels instead
                if (button == SDL_CONTROLLER_BUTTON_DPAD_LEFT) {
                    pad.left = down;
                    // Stays set through a release until turnThisFrame clears it, so a quick tap is
                    // not lost between frames.
                    pad.tappedLeft = pad.tappedLeft || down;
                } else if (button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) {
                    pad.right = down;
                    pad.tappedRight = pad.tappedRight || down;
                } else if (down && button == SDL_CONTROLLER_BUTTON_DPAD_UP) {
                    nudge(1, input, PointerSource::Gamepad);
                } else if (down && button == SDL_CONTROLLER_BUTTON_DPAD_DOWN) {
                    nudge(-1, input, PointerSource::Gamepad);
                } else if (down && button == SDL_CONTROLLER_BUTTON_A) {
                    fire(input, PointerSource::Gamepad);
                }
                return true;
            }
            case SDL_CONTROLLERAXISMOTION:
                // The same stick feeds two modes: with the aim on only its horizontal axis counts,
                // as a turning speed; with it off both axes act as d-pad presses.
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX && aimEnabled)
                    pads[e.caxis.which].stickX = stickValue(e.caxis.value);
                else if (!aimEnabled && (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY))
                    stickAsDpad(pads[e.caxis.which], e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX, e.caxis.value, input);
                return true;
            case SDL_CONTROLLERDEVICEREMAPPED: return true;
            default: return false;
        }
    }

    // A push past kStickPush is a d-pad press in that direction, let go once the stick comes back
    // under kStickRest; one direction at a time.
    static constexpr float kStickPush = 0.6f, kStickRest = 0.3f;
    // The gap between the two thresholds stops a stick resting near one of them from flickering. A
    // raw value of 20000 (0.61) presses, 13000 (0.40) keeps the direction held, and 9000 (0.27)
    // lets it go.
    void stickAsDpad(Pad& pad, bool horizontal, Sint16 raw, Input& input) {
        const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
        // Tells whether the direction now held came from the axis of this event. The names must
        // match what buttonName gives for the real d-pad buttons.
        const bool ownAxis = pad.stickKey == (horizontal ? "pad_dpleft" : "pad_dpup") ||
                             pad.stickKey == (horizontal ? "pad_dpright" : "pad_dpdown");
        if (!pad.stickKey.empty()) {
            // Each event carries one axis only, so a centred y axis must not release a direction
            // held on x, and a push on y has to wait until x lets go.
            if (!ownAxis || std::abs(v) >= kStickRest) return;
            input.keyUp(pad.stickKey);
            pad.stickKey.clear();
            return;
        }
        if (std::abs(v) < kStickPush) return;
        // SDL's stick y grows downwards.
        pad.stickKey = horizontal ? (v < 0 ? "pad_dpleft" : "pad_dpright") : (v < 0 ? "pad_dpup" : "pad_dpdown");
        input.keyDown(pad.stickKey);
    }

    // How hard the keyboard and the pads turn the aim this frame: +1 full speed to the left.
    void turnThisFrame(float& keyboard, float& gamepad) {
        keyboard = 0;
        // Opposite keys cancel out, and left together with a adds up to 2, which the clamp brings
        // back to 1.
        for (const char* key : {"left", "a", "right", "d"})
            if (heldTurnKeys.count(key) || tappedTurnKeys.count(key)) keyboard += static_cast<float>(turnOfKey(key));
        keyboard = std::clamp(keyboard, -1.0f, 1.0f);
        tappedTurnKeys.clear();
        gamepad = 0;
        for (auto& [id, pad] : pads) {
            // Held and tapped count once between them. All pads add into one sum: d-pad left (+1)
            // with a stick half to the right (-0.5) gives 0.5.
            gamepad += ((pad.left || pad.tappedLeft) ? 1.0f : 0.0f) - ((pad.right || pad.tappedRight) ? 1.0f : 0.0f);
            gamepad -= pad.stickX;  // stick to the right turns right: the angle shrinks
            pad.tappedLeft = pad.tappedRight = false;
        }
        gamepad = std::clamp(gamepad, -1.0f, 1.0f);
    }
};

PointerDevices::PointerDevices() : impl_(std::make_unique<Impl>()) {}

// The pads must be closed while impl_ still exists, as the map holds raw SDL handles that do not
// close themselves.
PointerDevices::~PointerDevices() { closeControllers(); }

// sdlEvent must point to a valid SDL_Event. Device events return true even when the current owner
// causes them to be ignored; window and app events return false after being acted on.
bool PointerDevices::handleEvent(const void* sdlEvent, Input& input, const Display& display) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_MOUSEMOTION: return impl_->handleMouse(e, input, display);
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: return impl_->handleTouch(e, input, display);
        case SDL_KEYDOWN:
        case SDL_KEYUP: return impl_->handleKey(e, input);
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERDEVICEREMAPPED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION: return impl_->handleController(e, input);
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) impl_->forgetHeld();
            return false;
        case SDL_APP_WILLENTERBACKGROUND: impl_->forgetHeld(); return false;
        default: return false;
    }
}

void PointerDevices::update(float dt, Input& input) {
    Impl& s = *impl_;
    // Runs before turning. If a turn key is still held when the release goes out, the code below
    // starts a new press in the same update.
    if (s.pendingRelease && s.owner == Owner::Virtual) {
        // Release once a frame has applied the press (or, should that never show, two updates on).
        ++s.pendingUpdates;
        // The first update after the fire releases if Input already shows the pointer held;
        // otherwise the second one does so regardless.
        if (input.pointerHeld() || s.pendingUpdates >= 2) s.releaseVirtual(input);
    }
    float keyboard = 0, gamepad = 0;
    // Needs no check of aimEnabled: switching the aim off clears the held state, and nothing
    // refills it until the aim is on again.
    s.turnThisFrame(keyboard, gamepad);
    if (keyboard == 0 && gamepad == 0) return;
    const float turn = std::clamp(keyboard + gamepad, -1.0f, 1.0f);
    // At 90 degrees a second and a dt of 0.02, full turn moves the aim 1.8 degrees. Keyboard and
    // pad together are no faster than one alone, and a negative dt counts as 0.
    s.angle = s.clampAngle(s.angle + turn * s.turnSpeed * std::max(dt, 0.0f));
    s.aimMoved(input, gamepad != 0 ? PointerSource::Gamepad : PointerSource::Keyboard);
}

// Passes repeat as false, so each down call counts as a fresh press.
void PointerDevices::key(const std::string& name, bool down, Input& input) { impl_->key(name, down, false, input); }

void PointerDevices::setAimEnabled(bool on, Input& input) {
    Impl& s = *impl_;
    // Without a real change nothing is released, so repeating the current setting does not
    // interrupt a held aim or stick direction.
    if (s.aimEnabled == on) return;
    s.aimEnabled = on;
    // A stick pushed as a d-pad lets go of its direction.
    for (auto& [id, pad] : s.pads) {
        // Needed in both directions of the switch: with the aim on, axis events no longer reach
        // stickAsDpad, which would otherwise send this key up.
        if (!pad.stickKey.empty()) input.keyUp(pad.stickKey);
        pad.stickKey.clear();
    }
    if (on) return;
    // Whatever the aim held is let go without a shot mattering: the game no longer takes one.
    if (s.owner == Owner::Virtual) {
        // No move is sent first, unlike in releaseVirtual. A press owned by the mouse or a finger
        // is left in place.
        input.pointerUp(s.virtualSource);
        s.owner = Owner::None;
        s.pendingRelease = false;
    }
    s.heldTurnKeys.clear();
    s.tappedTurnKeys.clear();
    for (auto& [id, pad] : s.pads) {
        pad.left = pad.right = pad.tappedLeft = pad.tappedRight = false;
        pad.stickX = 0;
    }
}

bool PointerDevices::aimEnabled() const { return impl_->aimEnabled; }

void PointerDevices::closeControllers() {
    // After SDL has shut the subsystem down its handles are no longer valid, so then the entries
    // are only dropped. Clearing the map makes a second call, such as the destructor's, do
    // nothing.
    const bool subsystem = SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0;
    for (auto& [id, pad] : impl_->pads)
        if (pad.controller && subsystem) SDL_GameControllerClose(pad.controller);
    impl_->pads.clear();
}

int PointerDevices::openControllerCount() const {
    // Entries created only by events have a null controller and are not counted.
    return static_cast<int>(std::count_if(impl_->pads.begin(), impl_->pads.end(),
                                          [](const auto& entry) { return entry.second.controller != nullptr; }));
}

void PointerDevices::setPivot(Vec2 pivot) { impl_->pivot = pivot; }
Vec2 PointerDevices::pivot() const { return impl_->pivot; }
void PointerDevices::setReach(float reach) { impl_->reach = std::max(0.0f, reach); }
float PointerDevices::reach() const { return impl_->reach; }

void PointerDevices::setAngleLimits(float minDegrees, float maxDegrees) {
    // Limits given in the wrong order are swapped, as std::clamp requires the lower bound first.
    if (minDegrees > maxDegrees) std::swap(minDegrees, maxDegrees);
    impl_->minAngle = minDegrees;
    impl_->maxAngle = maxDegrees;
    // Pulls the current angle inside the new limits without telling Input; a held virtual pointer
    // follows at the next aim change or release.
    impl_->angle = impl_->clampAngle(impl_->angle);
}

float PointerDevices::minAngle() const { return impl_->minAngle; }
float PointerDevices::maxAngle() const { return impl_->maxAngle; }
// Sends no pointer event. With the default limits 200 becomes 170.
void PointerDevices::setAngle(float degrees) { impl_->angle = impl_->clampAngle(degrees); }
float PointerDevices::angle() const { return impl_->angle; }
void PointerDevices::setTurnSpeed(float degreesPerSecond) { impl_->turnSpeed = std::max(0.0f, degreesPerSecond); }
float PointerDevices::turnSpeed() const { return impl_->turnSpeed; }
void PointerDevices::setNudgeStep(float degrees) { impl_->nudgeStep = std::max(0.0f, degrees); }
float PointerDevices::nudgeStep() const { return impl_->nudgeStep; }
Vec2 PointerDevices::aimPoint() const { return impl_->aimPoint(); }
bool PointerDevices::virtualPointerHeld() const { return impl_->owner == Owner::Virtual; }

std::string PointerDevices::keyName(int sdlKeycode) {
    switch (sdlKeycode) {
        // Android's back key shares a name with Escape, and below, the keypad's Enter with Return,
        // so either of each pair acts the same.
        case SDLK_ESCAPE: case SDLK_AC_BACK: return "escape";
        case SDLK_SPACE: return "space";
        case SDLK_RETURN: case SDLK_KP_ENTER: return "return";
        case SDLK_LEFT: return "left";
        case SDLK_RIGHT: return "right";
        case SDLK_UP: return "up";
        case SDLK_DOWN: return "down";
        case SDLK_TAB: return "tab";
        case SDLK_F11: return "f11";
        default: break;
    }
    std::string name = SDL_GetKeyName(static_cast<SDL_Keycode>(sdlKeycode));
    // SDL names letter keys in upper case, while turnOfKey and nudgeOfKey compare lower-case
    // names. The cast to unsigned char is there because tolower is undefined for negative values.
    for (auto& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return name;
}

std::string PointerDevices::buttonName(int sdlButton) {
    if (sdlButton == SDL_CONTROLLER_BUTTON_B) return "escape";  // the phone's back key
    const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(sdlButton));
    // Prefixing keeps pad buttons apart from keyboard keys: SDL's "dpleft" becomes "pad_dpleft",
    // the name stickAsDpad also sends. A button SDL has no name for becomes "pad_unknown".
    return std::string("pad_") + (name ? name : "unknown");
}

}  // namespace engine
