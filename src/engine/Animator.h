#pragma once
// A small procedural animator. States are clips registered in code: functions of time that give an
// offset from the object's rest pose (added position and rotation, multiplied scale) and optionally
// swap sprite frames. Named triggers play a one-shot state, after which the animator returns to the
// looping state its flags select (or the default state, or the rest pose); bool flags select looping
// states. Integer and float parameters are kept for rules and callers.
//
// The pose is applied in the late update, from the engine's game time, so a run is deterministic.
// It is applied on top of the rest pose: code that moves, turns or scales the object meanwhile (a
// tween, the physics) sets a new rest pose, and the exact rest pose comes back when no state plays
// and when the animator is disabled.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// An offset from the rest pose.
struct Pose {
    Vec3 offset{};           // added to the local position
    float rotation = 0;      // degrees added to the local rotation
    Vec3 scale{1, 1, 1};     // multiplies the local scale
};

struct AnimationClip {
    float duration = 1.0f;   // seconds of one pass; a loop's period
    bool loop = false;
    bool holdAtEnd = false;  // a one-shot keeps its last pose until the next trigger or flag change
    std::function<Pose(float t)> sample;  // t in seconds, 0..duration; empty = the rest pose
    // Optional frame swap: `frameCount` frames at `framesPerSecond`; setFrame hears every change,
    // and frame 0 when the state ends.
    int frameCount = 0;
    float framesPerSecond = 0;
    std::function<void(int frame)> setFrame;

    Pose poseAt(float t) const { return sample ? sample(t) : Pose{}; }
};

class Animator final : public Component {
public:
    // Looping states are sampled at this step of game time; one-shots at every frame. A window at
    // rest wakes only for the steps that move the picture by a pixel or more.
    static constexpr std::int64_t kLoopStepUs = 100000;

    void addState(std::string name, AnimationClip clip);
    bool hasState(std::string_view name) const;
    // The looping state played when no flag selects one; empty = the rest pose.
    void setDefaultState(std::string name);

    // A trigger plays the one-shot state of the same name unless mapped to another one.
    void mapTrigger(std::string trigger, std::string state);
    // A true flag selects the looping state of the same name unless mapped to another one. Mapped
    // flags are asked first, in mapping order, then the other flags in the order they were set.
    void mapFlag(std::string flag, std::string state);

    // Parameters.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool isTriggerSet(std::string_view name) const;
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;

    // Plays a state at once from its start (a one-shot returns to the loop afterwards).
    void play(std::string_view state);

    // The state playing now ("" = the rest pose) and seconds since it started.
    const std::string& currentState() const { return current_; }
    float stateTime() const;
    bool playingOneShot() const;
    // Told the name of every one-shot that ends (or starts to hold its last pose).
    void setOnFinished(std::function<void(const std::string&)> listener) { onFinished_ = std::move(listener); }

    // Consumes triggers, switches states and applies the pose; the late update calls it.
    void evaluate();

protected:
    void lateUpdate() override { evaluate(); }
    // Restores the rest pose and forgets the playing state.
    void onDisable() override;

private:
    struct Flag {
        std::string name;
        bool value = false;
    };

    std::string selectedLoop() const;
    void enter(const std::string& state, bool forced);
    const AnimationClip* clip(std::string_view state) const;
    std::string_view mapped(const std::vector<std::pair<std::string, std::string>>& map,
                            std::string_view name) const;
    void applyPose(const Pose& pose);
    void restoreRest();
    void captureRest();
    void updateFrame(const AnimationClip& clip, float t);
    // A loop's time at one of its steps.
    static float loopTime(const AnimationClip& clip, std::int64_t step);
    // The first step after `step` at which the loop's pose moves the object a pixel or more on the
    // screen from where `step` shows it: a window at rest need not wake for the steps between,
    // which would show the same picture. Every step while no screen shows the world.
    std::int64_t nextVisibleStep(const AnimationClip& clip, std::int64_t step) const;

    std::map<std::string, AnimationClip, std::less<>> states_;
    std::string defaultState_;
    std::vector<std::pair<std::string, std::string>> triggerMap_;
    std::vector<std::pair<std::string, std::string>> flagMap_;

    std::vector<std::string> pendingTriggers_;  // in the order they were set
    std::vector<Flag> flags_;                   // in the order they were first set
    std::map<std::string, int, std::less<>> integers_;
    std::map<std::string, float, std::less<>> floats_;
    int flagChanges_ = 0;

    std::string current_;
    std::int64_t startUs_ = 0;
    bool forced_ = false;      // entered by a trigger or play(): flags take over only after a change
    int forcedFlagChanges_ = 0;
    bool holding_ = false;     // a finished one-shot holding its last pose
    int frame_ = -1;

    // The rest pose, and what was last written: a transform that differs was set from outside and
    // becomes the new rest pose.
    bool hasRest_ = false;
    Vec3 restPosition_{};
    float restRotation_ = 0;
    Vec3 restScale_{1, 1, 1};
    Vec3 writtenPosition_{};
    float writtenRotation_ = 0;
    Vec3 writtenScale_{1, 1, 1};

    std::function<void(const std::string&)> onFinished_;
};

// Ready-made clips.
namespace clips {

// Scale up to `scale` and back over `duration` (one-shot).
AnimationClip pulse(float scale, float duration);
// Up and down by `amplitude` once per `period` (loop).
AnimationClip bob(float amplitude, float period);
// Side to side by `amplitude`, fading out over `duration` (one-shot).
AnimationClip shake(float amplitude, float duration, float frequency = 18.0f);
// Up by `height` and back down over `duration` (one-shot).
AnimationClip jump(float height, float duration);
// Turning at `degreesPerSecond` (loop).
AnimationClip spin(float degreesPerSecond);
// Tilt by `degrees` and sink by `drop`, easing out, and stay there (one-shot that holds).
AnimationClip droop(float degrees, float drop, float duration);
// Wider and flatter by `amount` and back (one-shot).
AnimationClip squash(float amount, float duration);
// Rocking by `degrees`, `swings` times, fading out (one-shot).
AnimationClip wiggle(float degrees, float duration, int swings = 3);
// Grows from nothing past full size and settles at it (one-shot).
AnimationClip popIn(float duration, float overshoot = 1.15f);

}  // namespace clips

}  // namespace engine
