// The pointer devices of a real window, fed with synthetic SDL events: the mouse, the first finger,
// the keyboard aim and a gamepad (events and a virtual controller) all produce the same pointer
// events on Input; a second finger and SDL's mouse copies of touches are ignored; the aim stays in
// its limits; the back key, the fullscreen keys and the focus / background queue.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Display.h"
#include "engine/Input.h"
#include "engine/PointerDevices.h"

namespace engine {
namespace {

constexpr float kDt = 0.25f;          // seconds per test frame
constexpr float kTurnSpeed = 40.0f;   // degrees per second: 10 degrees per test frame
// Mouse positions travel as whole pixels, so one can be off by half a pixel, 5 / 960 = 0.0052, and
// still pass; an error of a full pixel, 0.0104, fails.
constexpr float kTolerance = 0.01f;   // world units; a mouse pixel is 10 / 960 of a unit
const Vec2 kPivot{0.0f, -4.2f};
// From the pivot at y = -4.2 this reach tops out at 1.8, below the 5.9 ceiling that the aim-point
// table shows, so the aim is not shortened and onCircle() gives the expected point.
constexpr float kReach = 6.0f;

// Angles run counter-clockwise from the right: 0 points right, 90 straight up, and turning left
// makes the angle grow. Neither the angle limits nor the ceiling are applied here, so callers pass
// angles from 10 to 170.
Vec2 onCircle(float degrees) {
    return kPivot + Vec2{std::cos(degrees * kDegToRad), std::sin(degrees * kDegToRad)} * kReach;
}

// What one frame of Input shows of the pointer.
struct Seen {
    // The order of the fields matters: the expected tables fill them by position, as {held,
    // pressed, released, position, source}.
    bool held = false, pressed = false, released = false;
    Vec2 position{};
    PointerSource source = PointerSource::Script;
};

// Makes a failed expectation print the whole frame instead of a single field; the source appears
// as its enum number.
std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << "{held " << s.held << ", pressed " << s.pressed << ", released " << s.released << ", at ("
               << s.position.x << ", " << s.position.y << "), source " << static_cast<int>(s.source) << "}";
}

// Compares frame by frame: flags exactly, positions within kTolerance. Failures name the frame
// counting from 1, as the scripts are read.
void expectSame(const std::vector<Seen>& actual, const std::vector<Seen>& expected, const std::string& what) {
    // A differing count ends this helper before the loop indexes both vectors; being an ASSERT in
    // a helper, it returns to the test, which goes on.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(what + ", frame " + std::to_string(i + 1));
        EXPECT_EQ(actual[i].held, expected[i].held) << actual[i];
        EXPECT_EQ(actual[i].pressed, expected[i].pressed) << actual[i];
        EXPECT_EQ(actual[i].released, expected[i].released) << actual[i];
        EXPECT_NEAR(actual[i].position.x, expected[i].position.x, kTolerance) << actual[i];
        EXPECT_NEAR(actual[i].position.y, expected[i].position.y, kTolerance) << actual[i];
        // The source is compared only while the pointer is held or being released. In an idle
        // frame it has no meaning for these tests, so expected rows may leave it at any value.
        if (actual[i].held || actual[i].released) {
            EXPECT_EQ(actual[i].source, expected[i].source) << actual[i];
        }
    }
}

// ---- synthetic SDL events ----

void pushMouseButton(Uint32 type, Vec2 pixel, SDL_JoystickID which = 0) {
    SDL_Event e{};
    e.type = type;
    // SDL_TOUCH_MOUSEID is the largest Uint32. Passed through the signed parameter it becomes -1,
    // and this cast turns it back into the same id.
    e.button.which = static_cast<Uint32>(which);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    // SDL carries mouse coordinates as integers; rounding to the nearest keeps the error at half a
    // pixel, which kTolerance allows for. Cutting off the fraction could lose almost a whole one.
    e.button.x = static_cast<Sint32>(std::lround(pixel.x));
    e.button.y = static_cast<Sint32>(std::lround(pixel.y));
    SDL_PushEvent(&e);
}

// No button state is filled in, so a drag is recognised from the button event that came before,
// not from the motion itself.
void pushMouseMotion(Vec2 pixel, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = static_cast<Sint32>(std::lround(pixel.x));
    e.motion.y = static_cast<Sint32>(std::lround(pixel.y));
    // SDL copies the event into its queue, so the local variable may go out of scope right after.
    SDL_PushEvent(&e);
}

// Any id will do as long as it differs from SDL_MOUSE_TOUCHID, which marks touches that SDL made
// from the mouse.
constexpr SDL_TouchID kTouchScreen = 7;

// Takes a position as a fraction of the window, 0 to 1 on both axes, as SDL reports fingers;
// normalised() converts a world point to it.
void pushFinger(Uint32 type, SDL_FingerID finger, Vec2 normalised, SDL_TouchID touch = kTouchScreen) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = normalised.x;
    e.tfinger.y = normalised.y;
    e.tfinger.pressure = 1.0f;
    SDL_PushEvent(&e);
}

// A nonzero repeat marks the event as the keyboard's auto-repeat of a key already down; mod
// carries the modifiers held with it, such as Alt.
void pushKey(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = key;
    // The scancode is looked up from the key code so that both fields agree, whichever of them the
    // receiver reads.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

// The id stamped on pushed pad events. No test opens a controller under it, so these events have
// to work by themselves; the virtual gamepad test covers an opened one.
constexpr SDL_JoystickID kPadId = 42;

void pushPadButton(Uint32 type, SDL_GameControllerButton button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.which = kPadId;
    e.cbutton.button = static_cast<Uint8>(button);
    e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

// Deflection runs from -1, full left, to 1, full right, and is clamped to that range so the 16-bit
// axis value cannot overflow. For example 0.5 gives 16383.5, rounded to 16384; the tiny excess
// over a half is why angles from the stick are compared with a tolerance.
void pushPadStick(float deflection) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = kPadId;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    e.caxis.value = static_cast<Sint16>(std::lround(std::clamp(deflection, -1.0f, 1.0f) * 32767.0f));
    SDL_PushEvent(&e);
}

void pushWindowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    SDL_PushEvent(&e);
}

// For events whose type says everything, such as the app going to the background; the other fields
// stay zero.
void pushType(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
}

// Runs the real path without a real window: a test pushes SDL events, Display pumps them to its
// PointerDevices, and these write to Input, which the test reads back. Each test gets a fresh
// display and input, while the cases inside one test share them, so a case has to leave the
// pointer released and the keys up where the next one depends on it.
class InputDevices : public ::testing::Test {
protected:
    void SetUp() override {
        DisplayConfig config;
        config.headless = true;
        ASSERT_TRUE(display.open(config)) << "the offscreen display did not open";
        // The offscreen window never has the focus, and SDL drops the pads of an unfocused window.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        // SDL counts subsystem starts, so each successful one needs one matching quit. The flag
        // below is set only after success and tells TearDown(), which gtest runs even when SetUp()
        // fails, whether there is one to undo.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        gamepadsInitialised = true;
        // The pivot and reach must equal those onCircle() uses, and the turn speed the one kP and
        // kQ are computed from, or the expected points no longer match the aim.
        devices().setPivot(kPivot);
        devices().setReach(kReach);
        devices().setTurnSpeed(kTurnSpeed);
        // Whatever the window or the controller subsystem announced on opening is not part of a test.
        display.pumpEvents(input);
        // Starting a frame takes in whatever the pump above delivered, so that it does not show up
        // in the first frame of the test; the queued lifecycle events are then thrown away for the
        // same reason.
        input.beginFrame();
        display.takeLifecycleEvents();
        ASSERT_FALSE(input.pointerHeld());
    }

    void TearDown() override {
        display.close();
        if (gamepadsInitialised) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    PointerDevices& devices() { return display.pointerDevices(); }

    // One app frame: the events pushed for it, the window pump, the per-frame aim update, then the
    // engine's start of frame; returns what the frame sees.
    Seen frame(const std::function<void()>& push = {}) {
        // An empty function is allowed and means a frame in which nothing new happens; keys
        // already down stay down.
        if (push) push();
        // Reads the state set on a virtual controller and queues its changes as events. It must
        // come before the pump, or they would reach Input a frame later than the scripts expect.
        SDL_GameControllerUpdate();
        display.pumpEvents(input);
        // Runs after the pump so that a turn key pressed in this frame already turns the aim in
        // it: from 90 degrees, Left down gives 90 + 40 * 0.25 = 100 in the very first frame.
        devices().update(kDt, input);
        // Comes last so that presses and releases from both the pump and the aim update count as
        // this frame's. Input keeps them until the next call, which lets tests query it after
        // frame() has returned.
        input.beginFrame();
        return {input.pointerHeld(), input.pointerPressedThisFrame(), input.pointerReleasedThisFrame(),
                input.pointerPosition(), input.pointerSource()};
    }

    // Plays one frame per entry, in order; held keys, the aim and the pointer carry over from one
    // to the next.
    std::vector<Seen> frames(const std::vector<std::function<void()>>& pushes) {
        std::vector<Seen> seen;
        for (const auto& push : pushes) seen.push_back(frame(push));
        return seen;
    }

    Vec2 pixel(Vec2 world) const { return display.worldToScreen(world); }
    // Divides the pixel position by the window size, giving the fractions that finger events
    // carry.
    Vec2 normalised(Vec2 world) const {
        const Vec2 p = display.worldToScreen(world);
        return {p.x / static_cast<float>(display.width()), p.y / static_cast<float>(display.height())};
    }

    Display display;
    Input input;
    bool gamepadsInitialised = false;
};

// Every device plays "press at P, move to Q, release" in three frames; P and Q are where the keyboard
// aim is after one and two frames of turning left from straight up.
const Vec2 kP = onCircle(90.0f + kTurnSpeed * kDt);
// With 10 degrees per frame kP lies at 100 degrees, about (-1.04, 1.71), and kQ at 110 degrees,
// about (-2.05, 1.44).
const Vec2 kQ = onCircle(90.0f + 2.0f * kTurnSpeed * kDt);

// The first frame is both held and pressed. In the last one released is set while held is already
// false, and the position is still the one let go at.
std::vector<Seen> pressMoveRelease(PointerSource source) {
    return {{true, true, false, kP, source}, {true, false, false, kQ, source}, {false, false, true, kQ, source}};
}

TEST_F(InputDevices, EveryDeviceProducesTheSamePressMoveRelease) {
    using Script = std::vector<std::function<void()>>;
    // The script has one entry per frame, three in all, to line up with pressMoveRelease().
    struct Case {
        const char* name;
        PointerSource source;
        Script script;
    };
    // Mouse and touch state their positions outright. Keyboard and pad reach the same points by
    // turning: the empty middle entry is a frame in which the held key or stick goes on turning
    // the aim from 100 to 110 degrees.
    const std::vector<Case> cases = {
        {"mouse", PointerSource::Mouse,
         Script{[&] { pushMouseButton(SDL_MOUSEBUTTONDOWN, pixel(kP)); },
                [&] { pushMouseMotion(pixel(kQ)); },
                [&] { pushMouseButton(SDL_MOUSEBUTTONUP, pixel(kQ)); }}},
        {"touch", PointerSource::Touch,
         Script{[&] { pushFinger(SDL_FINGERDOWN, 1, normalised(kP)); },
                [&] { pushFinger(SDL_FINGERMOTION, 1, normalised(kQ)); },
                [&] { pushFinger(SDL_FINGERUP, 1, normalised(kQ)); }}},
        {"keyboard arrows", PointerSource::Keyboard,
         Script{[] { pushKey(SDL_KEYDOWN, SDLK_LEFT); },
                [] {},
                [] {
                    // The turn key goes up in the same frame as the shot, so the aim rests at 110
                    // degrees; still held, it would turn on to 120 and miss kQ.
                    pushKey(SDL_KEYUP, SDLK_LEFT);
                    pushKey(SDL_KEYDOWN, SDLK_SPACE);
                }}},
        {"keyboard letters", PointerSource::Keyboard,
         Script{[] { pushKey(SDL_KEYDOWN, SDLK_a); },
                [] {},
                [] {
                    pushKey(SDL_KEYUP, SDLK_a);
                    pushKey(SDL_KEYDOWN, SDLK_RETURN);
                }}},
        {"gamepad d-pad", PointerSource::Gamepad,
         Script{[] { pushPadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT); },
                [] {},
                [] {
                    pushPadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
                    pushPadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A);
                }}},
        {"gamepad stick", PointerSource::Gamepad,
         Script{[] { pushPadStick(-1.0f); },
                [] {},
                [] {
                    // Centring the stick stops the turn before this frame's aim update, just as
                    // lifting the key does in the keyboard scripts.
                    pushPadStick(0.0f);
                    pushPadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A);
                }}},
    };
    for (const auto& c : cases) {
        // The previous case may have left the aim at 110 degrees; kP and kQ are only reached when
        // starting from straight up.
        devices().setAngle(90.0f);
        expectSame(frames(c.script), pressMoveRelease(c.source), c.name);
        EXPECT_FALSE(frame().held) << c.name << ": the pointer stays released";
    }
}

// The same three frames through a controller that SDL itself reports, so opening, reading and
// removing a device are covered as well. The aim is not set first: the expected points rely on new
// devices starting at 90 degrees.
TEST_F(InputDevices, VirtualGamepadProducesTheSamePressMoveRelease) {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    // Virtual joysticks depend on how SDL was built and on the platform, so their absence skips
    // the test instead of failing it.
    if (index < 0) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
    if (!SDL_IsGameController(index)) {
        // GTEST_SKIP returns at once, so the joystick has to be detached before it.
        SDL_JoystickDetachVirtual(index);
        GTEST_SKIP() << "the virtual joystick has no game controller mapping";
    }
    frame();  // the device-added event: the devices open the controller
    EXPECT_EQ(devices().openControllerCount(), 1);

    // The test opens the controller for itself to get at its joystick. SDL counts opens, so this
    // one and the one held by the devices each need their own close.
    SDL_GameController* pad = SDL_GameControllerOpen(index);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    SDL_Joystick* joystick = SDL_GameControllerGetJoystick(pad);
    const std::vector<std::function<void()>> script = {
        [&] { SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MIN); },
        [] {},
        [&] {
            SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 0);
            SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
        }};
    expectSame(frames(script), pressMoveRelease(PointerSource::Gamepad), "virtual gamepad");
    // Pad buttons also reach Input as named keys; A has not been let go since the script's last
    // frame.
    EXPECT_TRUE(input.keyHeld("pad_a"));

    // The B button is the back key.
    frame([&] {
        // A is let go in the frame in which B goes down, so a pointer press seen here could only
        // come from B.
        SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
        SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_B, SDL_PRESSED);
    });
    EXPECT_TRUE(input.backPressedThisFrame());
    EXPECT_FALSE(input.pointerPressedThisFrame());

    // Closes only the test's own open. The devices drop theirs when the removal event arrives in
    // the next frame, which brings the count to 0.
    SDL_GameControllerClose(pad);
    SDL_JoystickDetachVirtual(index);
    frame();  // the device-removed event
    EXPECT_EQ(devices().openControllerCount(), 0);
}

TEST_F(InputDevices, ASecondFingerIsIgnoredWhileTheFirstIsDown) {
    const Vec2 r{1.5f, 2.0f}, r2{2.0f, -1.0f};  // on screen, away from P and Q
    const auto seen = frames({
        [&] { pushFinger(SDL_FINGERDOWN, 1, normalised(kP)); },
        [&] {
            // The second finger both lands and moves within one frame, at points far from kP, so
            // following it would show at once as a wrong position.
            pushFinger(SDL_FINGERDOWN, 2, normalised(r));
            pushFinger(SDL_FINGERMOTION, 2, normalised(r2));
        },
        [&] { pushFinger(SDL_FINGERUP, 2, normalised(r2)); },
        [&] { pushFinger(SDL_FINGERMOTION, 1, normalised(kQ)); },
        [&] { pushFinger(SDL_FINGERUP, 1, normalised(kQ)); },
        [&] { pushFinger(SDL_FINGERDOWN, 2, normalised(r)); },  // with no finger down, any finger is first
    });
    const auto t = PointerSource::Touch;
    // Frames 2 and 3 must look like a finger resting at kP: neither the landing nor the lifting of
    // finger 2 may press, move or release. In the last frame finger 2 is the only one down, so it
    // gives a fresh press at r.
    expectSame(seen,
               {{true, true, false, kP, t}, {true, false, false, kP, t}, {true, false, false, kP, t},
                {true, false, false, kQ, t}, {false, false, true, kQ, t}, {true, true, false, r, t}},
               "two fingers");
}

TEST_F(InputDevices, CopiesOfOneDeviceAsTheOtherAreIgnored) {
    // SDL turns a touch into mouse events too (which == SDL_TOUCH_MOUSEID) and can turn the mouse
    // into touches (touchId == SDL_MOUSE_TOUCHID); each action must count once.
    const Vec2 elsewhere{2.0f, 3.0f};
    struct Case {
        const char* name;
        PointerSource source;
        std::vector<std::function<void()>> script;
    };
    const std::vector<Case> cases = {
        {"touch with its mouse copy", PointerSource::Touch,
         {[&] {
              // The copy is sent to a different place than the real event. If it got through, the
              // position would be wrong even where the flags happened to agree.
              pushFinger(SDL_FINGERDOWN, 1, normalised(kP));
              pushMouseButton(SDL_MOUSEBUTTONDOWN, pixel(elsewhere), SDL_TOUCH_MOUSEID);
          },
          [&] {
              pushFinger(SDL_FINGERMOTION, 1, normalised(kQ));
              pushMouseMotion(pixel(elsewhere), SDL_TOUCH_MOUSEID);
          },
          [&] {
              pushFinger(SDL_FINGERUP, 1, normalised(kQ));
              pushMouseButton(SDL_MOUSEBUTTONUP, pixel(elsewhere), SDL_TOUCH_MOUSEID);
          }}},
        {"mouse with its touch copy", PointerSource::Mouse,
         {[&] {
              // The mirror case: here the mouse is real and the touch carries the id SDL gives to
              // touches made from the mouse.
              pushMouseButton(SDL_MOUSEBUTTONDOWN, pixel(kP));
              pushFinger(SDL_FINGERDOWN, 0, normalised(elsewhere), SDL_MOUSE_TOUCHID);
          },
          [&] {
              pushMouseMotion(pixel(kQ));
              pushFinger(SDL_FINGERMOTION, 0, normalised(elsewhere), SDL_MOUSE_TOUCHID);
          },
          [&] {
              pushMouseButton(SDL_MOUSEBUTTONUP, pixel(kQ));
              pushFinger(SDL_FINGERUP, 0, normalised(elsewhere), SDL_MOUSE_TOUCHID);
          }}},
    };
    for (const auto& c : cases) expectSame(frames(c.script), pressMoveRelease(c.source), c.name);

    // Alone, the mouse copy of a touch does nothing at all.
    const Vec2 before = input.pointerPosition();
    // With no real touch beside it a copy meets a free pointer, so it has to be turned away for
    // its id and not merely because another device is holding.
    const auto alone = frames({[&] { pushMouseButton(SDL_MOUSEBUTTONDOWN, pixel(elsewhere), SDL_TOUCH_MOUSEID); },
                               [&] { pushMouseMotion(pixel(kP), SDL_TOUCH_MOUSEID); },
                               [&] { pushMouseButton(SDL_MOUSEBUTTONUP, pixel(kP), SDL_TOUCH_MOUSEID); }});
    // The source is left empty because expectSame() does not compare it in frames with nothing
    // held or released; the position must stay where the last case left it.
    const Seen nothing{false, false, false, before, {}};
    expectSame(alone, {nothing, nothing, nothing}, "touch-mouse copy alone");
}

// With no aim held, a fire key has to make the whole click itself. Press and release fall in two
// frames, so code that looks once per frame sees both.
TEST_F(InputDevices, FiringWithoutAimingPressesThenReleasesOnTheNextFrame) {
    struct Case {
        const char* name;
        PointerSource source;
        std::function<void()> fire;
    };
    const std::vector<Case> cases = {
        {"space", PointerSource::Keyboard, [] { pushKey(SDL_KEYDOWN, SDLK_SPACE); }},
        {"return", PointerSource::Keyboard, [] { pushKey(SDL_KEYDOWN, SDLK_RETURN); }},
        {"keypad enter", PointerSource::Keyboard, [] { pushKey(SDL_KEYDOWN, SDLK_KP_ENTER); }},
        {"gamepad A", PointerSource::Gamepad, [] { pushPadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A); }},
    };
    const Vec2 up = onCircle(90.0f);  // (0, 1.8): straight up from the pivot
    for (const auto& c : cases) {
        // The key stays down through all three frames and still gives one click: the third frame
        // is idle.
        const auto seen = frames({c.fire, {}, {}});
        expectSame(seen,
                   {{true, true, false, up, c.source}, {false, false, true, up, c.source},
                    {false, false, false, up, c.source}},
                   c.name);
        EXPECT_FLOAT_EQ(devices().angle(), 90.0f) << c.name << ": firing does not turn the aim";
        // Lets go of all the fire keys whichever case ran, so that the next case starts with a new
        // press.
        frame([] {
            pushKey(SDL_KEYUP, SDLK_SPACE);
            pushKey(SDL_KEYUP, SDLK_RETURN);
            pushKey(SDL_KEYUP, SDLK_KP_ENTER);
            pushPadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A);
        });
    }
}

// Angles are held between 10 and 170 degrees, and the point is kept at y = 5.9 or below by
// shortening the reach along the same direction, not by bending the angle.
TEST_F(InputDevices, AimPointStaysInsideTheAngleLimitsAndUnderTheCeiling) {
    struct Case {
        const char* name;
        Vec2 pivot;
        float reach;
        float angle;
        float expectedAngle;
        Vec2 expectedPoint;
    };
    // The limits mirror each other about straight up: cos 170 is -cos 10 and sin 170 equals sin
    // 10, so one pair of values serves both sides.
    const float c10 = std::cos(10.0f * kDegToRad), s10 = std::sin(10.0f * kDegToRad);
    const std::vector<Case> cases = {
        {"straight up", {0.0f, -4.2f}, 6.0f, 90.0f, 90.0f, {0.0f, 1.8f}},
        {"past the left limit", {0.0f, -4.2f}, 6.0f, 200.0f, 170.0f, {-6.0f * c10, -4.2f + 6.0f * s10}},
        {"past the right limit", {0.0f, -4.2f}, 6.0f, -30.0f, 10.0f, {6.0f * c10, -4.2f + 6.0f * s10}},
        {"long reach shortened to the ceiling", {0.0f, -4.2f}, 20.0f, 90.0f, 90.0f, {0.0f, 5.9f}},
        // From (0, 4) at 30 degrees the ceiling is 1.9 up, so the reach becomes 1.9 / sin 30 = 3.8.
        {"high pivot, slanted", {0.0f, 4.0f}, 6.0f, 30.0f, 30.0f, {3.8f * std::cos(30.0f * kDegToRad), 5.9f}},
        {"pivot moved", {1.0f, -3.0f}, 2.0f, 90.0f, 90.0f, {1.0f, -1.0f}},
    };
    for (const auto& c : cases) {
        devices().setPivot(c.pivot);
        devices().setReach(c.reach);
        devices().setAngle(c.angle);
        EXPECT_FLOAT_EQ(devices().angle(), c.expectedAngle) << c.name;
        // The aim point is read straight from the devices without passing through pixels, hence a
        // tolerance far finer than kTolerance.
        EXPECT_NEAR(devices().aimPoint().x, c.expectedPoint.x, 1e-4f) << c.name;
        EXPECT_NEAR(devices().aimPoint().y, c.expectedPoint.y, 1e-4f) << c.name;
    }
}

// A held key goes on turning until the limit, and there the pointer stays held at the limit's
// point instead of being released or passing it.
TEST_F(InputDevices, HoldingATurnKeyStopsAtTheLimit) {
    struct Case {
        SDL_Keycode key;
        float limit;
    };
    for (const Case c : {Case{SDLK_LEFT, 170.0f}, Case{SDLK_RIGHT, 10.0f}, Case{SDLK_d, 10.0f}}) {
        devices().setAngle(90.0f);
        // Already turns the first 10 degrees. From 90 the eighth frame reaches 170 or 10, so the
        // last three of the eleven check that the aim stays there.
        frame([&] { pushKey(SDL_KEYDOWN, c.key); });
        Seen last;
        for (int i = 0; i < 10; ++i) last = frame();  // 100 degrees more than the 80 to the limit
        EXPECT_FLOAT_EQ(devices().angle(), c.limit) << SDL_GetKeyName(c.key);
        EXPECT_TRUE(last.held);
        EXPECT_NEAR(last.position.x, onCircle(c.limit).x, 1e-4f);
        EXPECT_NEAR(last.position.y, onCircle(c.limit).y, 1e-4f);
        // Ends the aim by firing with the turn key up, which leaves the pointer free for the next
        // case.
        frame([&] {
            pushKey(SDL_KEYUP, c.key);
            pushKey(SDL_KEYDOWN, SDLK_SPACE);
        });
        EXPECT_TRUE(input.pointerReleasedThisFrame());
        frame([] { pushKey(SDL_KEYUP, SDLK_SPACE); });
    }
}

// Deflections of 0.2 and 0.24 do nothing, while 0.5 turns at exactly half speed: 0.5 * 40 * 0.25 =
// 5 degrees, from 90 to 85. The speed follows the raw deflection; it is not rescaled to start from
// zero at the edge of the dead zone.
TEST_F(InputDevices, StickTurnsInProportionToItsDeflectionOutsideTheDeadZone) {
    struct Case {
        float deflection;
        bool presses;
        float angleAfterOneFrame;
    };
    const std::vector<Case> cases = {
        {0.2f, false, 90.0f},                          // inside the dead zone: no aim at all
        {-0.24f, false, 90.0f},
        {0.5f, true, 90.0f - 0.5f * kTurnSpeed * kDt},  // to the right: the angle shrinks
        {-0.5f, true, 90.0f + 0.5f * kTurnSpeed * kDt},
        {1.0f, true, 90.0f - kTurnSpeed * kDt},
    };
    for (const auto& c : cases) {
        devices().setAngle(90.0f);
        const Seen seen = frame([&] { pushPadStick(c.deflection); });
        EXPECT_EQ(seen.pressed, c.presses) << c.deflection;
        EXPECT_NEAR(devices().angle(), c.angleAfterOneFrame, 1e-3f) << c.deflection;
        // After a real aim Space releases at once. After a dead-zone case there is no aim, so
        // Space presses and the release comes a frame later; the two frames below let both kinds
        // of case end with the pointer free.
        frame([] {
            pushPadStick(0.0f);
            pushKey(SDL_KEYDOWN, SDLK_SPACE);
        });
        frame([] { pushKey(SDL_KEYUP, SDLK_SPACE); });
        frame();
        EXPECT_FALSE(input.pointerHeld()) << c.deflection;
    }
}

// Each key event moves the aim by one degree relative to 90, so Up raises the angle on the right
// and lowers it on the left.
TEST_F(InputDevices, UpAndDownNudgeTowardsAndAwayFromStraightUp) {
    struct Case {
        float start;
        SDL_Keycode key;
        Uint8 repeat;
        float expected;
    };
    // The edge rows: from 90.5 a full step would give 89.5, but Up stops at 90; at 90 it changes
    // nothing yet still shows the aim; an auto-repeat event nudges like a first press; Down at 170
    // stays on the limit.
    const std::vector<Case> cases = {
        {100.0f, SDLK_UP, 0, 99.0f},  {100.0f, SDLK_DOWN, 0, 101.0f}, {80.0f, SDLK_UP, 0, 81.0f},
        {80.0f, SDLK_DOWN, 0, 79.0f}, {90.5f, SDLK_UP, 0, 90.0f},     {90.0f, SDLK_UP, 0, 90.0f},
        {100.0f, SDLK_UP, 1, 99.0f},  {170.0f, SDLK_DOWN, 0, 170.0f},
    };
    for (const auto& c : cases) {
        devices().setAngle(c.start);
        const Seen seen = frame([&] { pushKey(SDL_KEYDOWN, c.key, KMOD_NONE, c.repeat); });
        EXPECT_FLOAT_EQ(devices().angle(), c.expected) << c.start << " " << SDL_GetKeyName(c.key);
        EXPECT_TRUE(seen.pressed) << "a nudge is an aim movement: it shows the aim";
        EXPECT_NEAR(seen.position.y, onCircle(c.expected).y, 1e-4f);
        frame([&] {
            pushKey(SDL_KEYUP, c.key);
            pushKey(SDL_KEYDOWN, SDLK_SPACE);
        });
        EXPECT_TRUE(input.pointerReleasedThisFrame());
        frame([] { pushKey(SDL_KEYUP, SDLK_SPACE); });
    }
}

TEST_F(InputDevices, EscapeAndGamepadBAreTheBackKey) {
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"escape", [] { pushKey(SDL_KEYDOWN, SDLK_ESCAPE); }},
        {"gamepad B", [] { pushPadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B); }},
    };
    for (const auto& [name, press] : cases) {
        const Seen seen = frame(press);
        EXPECT_TRUE(input.backPressedThisFrame()) << name;
        // Going back must not also count as a click.
        EXPECT_FALSE(seen.pressed) << name;
        // Sends both releases whichever case ran, so the next press is seen as new and no key
        // stays held.
        frame([] {
            pushKey(SDL_KEYUP, SDLK_ESCAPE);
            pushPadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_B);
        });
        EXPECT_FALSE(input.keyHeld("escape")) << name;
    }
}

// The window takes Alt with either Enter, and F11, for itself: Input sees neither a key press nor
// a shot. Enter alone must still do both, which shows that the modifier makes the difference.
TEST_F(InputDevices, FullscreenKeysAreTheWindowsOwn) {
    struct Case {
        const char* name;
        SDL_Keycode key;
        Uint16 mod;
        bool fires;
        const char* keyName;
    };
    const std::vector<Case> cases = {
        {"alt+enter", SDLK_RETURN, KMOD_LALT, false, "return"},
        {"alt+keypad enter", SDLK_KP_ENTER, KMOD_RALT, false, "return"},
        {"f11", SDLK_F11, KMOD_NONE, false, "f11"},
        {"enter", SDLK_RETURN, KMOD_NONE, true, "return"},
    };
    for (const auto& c : cases) {
        const Seen seen = frame([&] { pushKey(SDL_KEYDOWN, c.key, c.mod); });
        EXPECT_EQ(seen.pressed, c.fires) << c.name;
        EXPECT_EQ(input.keyPressedThisFrame(c.keyName), c.fires) << c.name;
        EXPECT_FALSE(display.fullscreen()) << c.name << ": a headless display never goes fullscreen";
        frame([&] { pushKey(SDL_KEYUP, c.key, c.mod); });
        // Plain Enter presses in the first frame and releases in the second; this third one is
        // idle, so the check below holds for it as for the swallowed keys.
        frame();
        EXPECT_FALSE(input.pointerHeld()) << c.name;
    }
}

// All four changes arrive in one pump and must come out in the order they were pushed, since the
// comparison is between ordered lists.
TEST_F(InputDevices, FocusAndBackgroundChangesAreQueuedForTheApp) {
    frame([] {
        pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        pushType(SDL_APP_WILLENTERBACKGROUND);
        pushType(SDL_APP_DIDENTERFOREGROUND);
        pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    });
    const std::vector<LifecycleEvent> expected = {LifecycleEvent::FocusLost, LifecycleEvent::Paused,
                                                  LifecycleEvent::Resumed, LifecycleEvent::FocusGained};
    EXPECT_EQ(display.takeLifecycleEvents(), expected);
    EXPECT_TRUE(display.takeLifecycleEvents().empty()) << "taking empties the queue";
}

TEST_F(InputDevices, LosingFocusForgetsTheHeldAimWithoutFiring) {
    frame([] { pushKey(SDL_KEYDOWN, SDLK_LEFT); });
    // Without an aim actually held, the checks that follow would pass for nothing.
    ASSERT_TRUE(devices().virtualPointerHeld());
    // One frame of turning from 90, so 100 degrees.
    const float angle = devices().angle();
    // Left gets no key-up event here, so the devices have to forget the held key on the focus
    // change itself; otherwise this frame and the next would turn the aim on to 120.
    const Seen lost = frame([] { pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); });
    EXPECT_FALSE(lost.released) << "no shot on an alt-tab";
    EXPECT_FALSE(devices().virtualPointerHeld());
    frame();
    EXPECT_FLOAT_EQ(devices().angle(), angle) << "the held key no longer turns the aim";
}

TEST_F(InputDevices, OneDeviceHoldsThePointerAtATime) {
    const Vec2 aim = onCircle(90.0f);
    // The mouse is down first, so the key and the finger may neither move the pointer nor take it
    // over, although both would press it if it were free.
    const auto seen = frames({
        [&] { pushMouseButton(SDL_MOUSEBUTTONDOWN, pixel(kP)); },
        [&] {
            pushKey(SDL_KEYDOWN, SDLK_SPACE);                   // ignored: the mouse holds the pointer
            pushFinger(SDL_FINGERDOWN, 1, normalised(aim));     // ignored as well
        },
        [&] {
            // All three devices let go in the same frame. Only the mouse's release counts, at kQ,
            // and the idle frame after it shows that the ignored presses were not kept for later.
            pushKey(SDL_KEYUP, SDLK_SPACE);
            pushFinger(SDL_FINGERUP, 1, normalised(aim));
            pushMouseButton(SDL_MOUSEBUTTONUP, pixel(kQ));
        },
        [] {},
    });
    const auto m = PointerSource::Mouse;
    expectSame(seen,
               {{true, true, false, kP, m}, {true, false, false, kP, m}, {false, false, true, kQ, m},
                {false, false, false, kQ, m}},
               "mouse first");
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Minimising the window, or the system sending the game to the background, is the pause;
// restoring it (or coming back) the resume: one pause and one resume however many signals come.
TEST_F(InputDevices, MinimisingPausesAndRestoringResumes) {
    // Builds a function that pushes the event when it is called, so the table can be filled before
    // any frame runs. The value is captured by copy because the function outlives this call.
    auto window = [](Uint8 what) {
        return [what] {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = what;
            SDL_PushEvent(&e);
        };
    };
    auto app = [](Uint32 type) {
        return [type] {
            SDL_Event e{};
            e.type = type;
            SDL_PushEvent(&e);
        };
    };
    struct Case {
        const char* name;
        std::function<void()> push;
        std::vector<LifecycleEvent> want;
    };
    // The rows form one sequence and their order matters: each starts from the paused or running
    // state the row before left. A second signal in the same direction yields nothing, whether it
    // comes from the window or from the system.
    const Case cases[] = {
        {"minimised", window(SDL_WINDOWEVENT_MINIMIZED), {LifecycleEvent::Paused}},
        {"to the background as well", app(SDL_APP_WILLENTERBACKGROUND), {}},
        {"restored", window(SDL_WINDOWEVENT_RESTORED), {LifecycleEvent::Resumed}},
        {"restored again", window(SDL_WINDOWEVENT_RESTORED), {}},
        {"to the background", app(SDL_APP_WILLENTERBACKGROUND), {LifecycleEvent::Paused}},
        {"back", app(SDL_APP_DIDENTERFOREGROUND), {LifecycleEvent::Resumed}},
    };
    for (const Case& c : cases) {
        frame(c.push);
        std::vector<LifecycleEvent> got;
        // Taking the queue after every row keeps events from spilling into the next; focus changes
        // are left out because only pausing and resuming are under test.
        for (LifecycleEvent e : display.takeLifecycleEvents())
            if (e == LifecycleEvent::Paused || e == LifecycleEvent::Resumed) got.push_back(e);
        EXPECT_EQ(got, c.want) << c.name;
    }
}

}  // namespace
}  // namespace engine
