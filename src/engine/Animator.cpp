/*
 * Chooses one named clip at a time and writes its pose on top of the object's own transform.
 * Triggers and play() force a state, while flags and then the default state decide what runs
 * otherwise. Each evaluate() settles the current state first, then samples its clip by the engine
 * time passed since enter(), and finally applies the pose and the picture frame. The rest pose and
 * the last written pose are kept side by side, so other code can move the object during an
 * animation. The clips at the end are small functions from time to pose.
 */
#include "engine/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/UiRect.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;

// Share of the duration that has passed, held between 0 and 1. A zero or negative duration counts
// as finished, which also avoids the division.
float progress(float t, float duration) { return duration > 0 ? clamp01(t / duration) : 1.0f; }

}  // namespace

// ---- Set-up ------------------------------------------------------------------------------------

void Animator::addState(std::string name, AnimationClip clip) {
    // Loops take the time modulo the duration, and a modulo by zero gives NaN, so the duration is
    // kept above zero.
    if (clip.duration <= 0) clip.duration = 1e-3f;
    states_[std::move(name)] = std::move(clip);
}

bool Animator::hasState(std::string_view name) const { return states_.find(name) != states_.end(); }

// Returns null for a name without a state, and callers rely on this to mean that nothing is
// playing.
const AnimationClip* Animator::clip(std::string_view state) const {
    auto it = states_.find(state);
    return it == states_.end() ? nullptr : &it->second;
}

void Animator::setDefaultState(std::string name) { defaultState_ = std::move(name); }

void Animator::mapTrigger(std::string trigger, std::string state) {
    triggerMap_.emplace_back(std::move(trigger), std::move(state));
}

void Animator::mapFlag(std::string flag, std::string state) { flagMap_.emplace_back(std::move(flag), std::move(state)); }

// The first matching pair wins, and an unmapped name stands for itself. The result is a view into
// the map or into the caller's own string, so copy it before either changes.
std::string_view Animator::mapped(const std::vector<std::pair<std::string, std::string>>& map,
                                  std::string_view name) const {
    for (const auto& [from, to] : map)
        if (from == name) return to;
    return name;
}

// ---- Parameters --------------------------------------------------------------------------------

void Animator::setTrigger(std::string_view name) {
    // A waiting trigger is not queued twice: setting it three times before the next evaluate()
    // starts its state once.
    if (!isTriggerSet(name)) pendingTriggers_.emplace_back(name);
}

void Animator::resetTrigger(std::string_view name) { std::erase(pendingTriggers_, name); }

bool Animator::isTriggerSet(std::string_view name) const {
    return std::find(pendingTriggers_.begin(), pendingTriggers_.end(), name) != pendingTriggers_.end();
}

void Animator::setBool(std::string_view name, bool value) {
    for (auto& flag : flags_) {
        if (flag.name != name) continue;
        // Only real changes are counted. evaluate() compares this count to learn whether a forced
        // state may be replaced, so setting a flag to the value it already has must not disturb
        // it.
        if (flag.value != value) ++flagChanges_;
        flag.value = value;
        return;
    }
    flags_.push_back({std::string(name), value});
    // A new flag that starts false changes nothing, since getBool() already reports false for
    // unknown names.
    if (value) ++flagChanges_;
}

bool Animator::getBool(std::string_view name) const {
    for (const auto& flag : flags_)
        if (flag.name == name) return flag.value;
    return false;
}

void Animator::setInteger(std::string_view name, int value) { integers_[std::string(name)] = value; }

int Animator::getInteger(std::string_view name) const {
    auto it = integers_.find(name);
    return it == integers_.end() ? 0 : it->second;
}

void Animator::setFloat(std::string_view name, float value) { floats_[std::string(name)] = value; }

float Animator::getFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

// ---- States ------------------------------------------------------------------------------------

void Animator::play(std::string_view state) {
    if (!hasState(state)) {
        Log::warning("animator on \"" + gameObject().name() + "\": no state \"" + std::string(state) + "\"");
        return;
    }
    enter(std::string(state), true);
}

float Animator::stateTime() const {
    if (current_.empty()) return 0.0f;
    // Subtracts in whole microseconds before converting, because a float could not hold a long
    // running time finely enough.
    return static_cast<float>(static_cast<double>(world().engine().timeUs() - startUs_) * 1e-6);
}

bool Animator::playingOneShot() const {
    const AnimationClip* c = clip(current_);
    return c && !c->loop && !holding_;
}

// Mapped flags come first, in the order they were mapped; then any flag that is on, in the order
// first set; then the default state. An empty result means no state. The chosen state need not be
// a looping one.
std::string Animator::selectedLoop() const {
    for (const auto& [flag, state] : flagMap_)
        if (getBool(flag) && hasState(state)) return state;
    for (const auto& flag : flags_)
        if (flag.value && hasState(mapped(flagMap_, flag.name))) return std::string(mapped(flagMap_, flag.name));
    return hasState(defaultState_) ? defaultState_ : std::string();
}

void Animator::enter(const std::string& state, bool forced) {
    // Puts the old clip's picture back to frame 0. This has to happen before current_ is
    // overwritten, as the old clip is found through it.
    if (const AnimationClip* old = clip(current_); old && old->setFrame && frame_ > 0) old->setFrame(0);
    current_ = state;
    startUs_ = world().engine().timeUs();
    forced_ = forced;
    forcedFlagChanges_ = flagChanges_;
    holding_ = false;
    // No real frame equals -1, so the first updateFrame() call passes on even frame 0.
    frame_ = -1;
}

void Animator::evaluate() {
    // A trigger starts its state; triggers without a state stay set.
    for (auto it = pendingTriggers_.begin(); it != pendingTriggers_.end(); ++it) {
        // Copied because the mapped view may point into the trigger that is erased two lines down.
        // The erase also invalidates the iterator, so the loop has to end there: one trigger
        // starts per evaluation and the rest wait.
        const std::string state(mapped(triggerMap_, *it));
        if (!hasState(state)) continue;
        pendingTriggers_.erase(it);
        enter(state, true);
        break;
    }

    // A finished one-shot returns to the selected loop, or holds its last pose.
    if (const AnimationClip* c = clip(current_); c && !c->loop && !holding_ && stateTime() >= c->duration) {
        const std::string finished = current_;
        if (c->holdAtEnd)
            holding_ = true;
        else
            enter(selectedLoop(), false);
        // Called after the next state is entered, so a play() from inside the callback is not
        // overwritten by it. The name was copied earlier because enter() replaces current_.
        if (onFinished_) onFinished_(finished);
    }

    // The flags choose the loop unless a played state holds the stage and no flag changed since.
    const AnimationClip* c = clip(current_);
    const bool busy = c && !c->loop && !holding_;
    // A flag changed during a forced one-shot does not cut it short, but takes effect once it ends
    // or holds. Without any change, a forced loop or a held pose stays.
    const bool flagsRule = !forced_ || forcedFlagChanges_ != flagChanges_;
    if (!busy && flagsRule) {
        const std::string loop = selectedLoop();
        // A forced state is entered again even if the flags pick the same name, which restarts it
        // and clears the forced mark.
        if (loop != current_ || forced_) enter(loop, false);
        c = clip(current_);
    }

    if (!c) {
        current_.clear();
        restoreRest();
        return;
    }
    float t = stateTime();
    // Picture frames follow the exact time, while the pose of a loop follows the coarser steps
    // below.
    const float frameTime = c->loop ? std::fmod(t, c->duration) : std::min(t, c->duration);
    if (c->loop) {
        // Loops are the idle decoration (a bob, a breath): sampled in steps of a tenth of a
        // second, so that a window with nothing else moving rests between the steps.
        const std::int64_t elapsed = world().engine().timeUs() - startUs_;
        const std::int64_t step = elapsed / kLoopStepUs;
        world().engine().requestFrameAt(startUs_ + nextVisibleStep(*c, step) * kLoopStepUs);
        t = loopTime(*c, step);
    } else {
        t = std::min(t, c->duration);
    }
    applyPose(c->poseAt(t));
    updateFrame(*c, frameTime);
}

// Time within the loop at a given step. With steps of 0.1 s and a duration of 1.6 s, step 17 gives
// 0.1 s.
float Animator::loopTime(const AnimationClip& c, std::int64_t step) {
    return std::fmod(static_cast<float>(static_cast<double>(step * kLoopStepUs) * 1e-6), c.duration);
}

std::int64_t Animator::nextVisibleStep(const AnimationClip& c, std::int64_t step) const {
    const GameObject& o = gameObject();
    const float pixel = world().engine().camera().pixelSize();
    // Only a world object that only slides is judged; anything else takes every step.
    if (pixel <= 0 || c.setFrame || o.getComponent<UiRect>()) return step + 1;
    // The offset is applied in the parent's space, so the parent's scale turns it into world
    // units; the object's own scale plays no part.
    const Vec3 parentScale = o.parent() ? o.parent()->lossyScale() : Vec3{1, 1, 1};
    const float unitsPerOffset = std::max(std::abs(parentScale.x), std::abs(parentScale.y));
    const Pose shown = c.poseAt(loopTime(c, step));
    const std::int64_t stepsPerLoop =
        std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(c.duration * 1e6 / kLoopStepUs)));
    // Each later step is compared with the pose shown now and not with its neighbour, so slow
    // movement adds up until it reaches a pixel. If nothing shows within one loop, the next frame
    // is asked for a loop later. A clip of 0.25 s is searched over 3 steps.
    for (std::int64_t s = step + 1; s <= step + stepsPerLoop; ++s) {
        const Pose p = c.poseAt(loopTime(c, s));
        if (p.rotation != shown.rotation || p.scale != shown.scale) return s;
        const Vec3 moved = p.offset - shown.offset;
        if (std::max(std::abs(moved.x), std::abs(moved.y)) * unitsPerOffset >= pixel) return s;
    }
    return step + stepsPerLoop;
}

void Animator::updateFrame(const AnimationClip& c, float t) {
    if (c.frameCount <= 0 || c.framesPerSecond <= 0 || !c.setFrame) return;
    int f = static_cast<int>(std::floor(t * c.framesPerSecond));
    // Loops wrap round and one-shots stop on the last picture. With 4 frames at 8 per second, 0.6
    // s gives 4, which becomes 0 in a loop and 3 in a one-shot.
    f = c.loop ? f % c.frameCount : std::min(f, c.frameCount - 1);
    if (f == frame_) return;
    frame_ = f;
    c.setFrame(f);
}

// Flags and waiting triggers are kept, so the next evaluate() can choose a state from them again.
void Animator::onDisable() {
    if (const AnimationClip* c = clip(current_); c && c->setFrame && frame_ > 0) c->setFrame(0);
    current_.clear();
    forced_ = false;
    holding_ = false;
    frame_ = -1;
    restoreRest();
}

// ---- The pose ----------------------------------------------------------------------------------

void Animator::captureRest() {
    GameObject& o = gameObject();
    if (!hasRest_) {
        restPosition_ = o.localPosition();
        restRotation_ = o.localRotation();
        restScale_ = o.localScale();
        hasRest_ = true;
        return;
    }
    // Code that moved, turned or scaled the object since our last write set a new rest pose.
    if (o.localPosition() != writtenPosition_) restPosition_ = o.localPosition();
    if (o.localRotation() != writtenRotation_) restRotation_ = o.localRotation();
    if (o.localScale() != writtenScale_) restScale_ = o.localScale();
}

void Animator::applyPose(const Pose& pose) {
    captureRest();
    GameObject& o = gameObject();
    // Always built from the rest pose, never from the current transform, so offsets do not pile up
    // from frame to frame.
    writtenPosition_ = restPosition_ + pose.offset;
    writtenRotation_ = restRotation_ + pose.rotation;
    writtenScale_ = scaled(restScale_, pose.scale);
    o.setLocalPosition(writtenPosition_);
    o.setLocalRotation(writtenRotation_);
    o.setLocalScale(writtenScale_);
}

void Animator::restoreRest() {
    if (!hasRest_) return;
    // Picks up changes made since the last write first, so that restoring does not undo them.
    captureRest();
    GameObject& o = gameObject();
    o.setLocalPosition(restPosition_);
    o.setLocalRotation(restRotation_);
    o.setLocalScale(restScale_);
    hasRest_ = false;  // from now on the object's own transform is the rest pose
}

// ---- Ready-made clips --------------------------------------------------------------------------

namespace clips {

AnimationClip pulse(float scale, float duration) {
    AnimationClip c;
    c.duration = duration;
    c.sample = [scale, duration](float t) {
        const float k = 1.0f + (scale - 1.0f) * std::sin(kPi * progress(t, duration));
        return Pose{{}, 0, {k, k, 1}};
    };
    return c;
}

// The sine is zero at both ends of the period, so the loop joins without a jump.
AnimationClip bob(float amplitude, float period) {
    AnimationClip c;
    c.duration = period;
    c.loop = true;
    c.sample = [amplitude, period](float t) {
        return Pose{{0, amplitude * std::sin(2 * kPi * progress(t, period)), 0}, 0, {1, 1, 1}};
    };
    return c;
}

AnimationClip shake(float amplitude, float duration, float frequency) {
    AnimationClip c;
    c.duration = duration;
    c.sample = [amplitude, duration, frequency](float t) {
        const float fade = 1.0f - progress(t, duration);
        return Pose{{amplitude * fade * std::sin(2 * kPi * frequency * t), 0, 0}, 0, {1, 1, 1}};
    };
    return c;
}

AnimationClip jump(float height, float duration) {
    AnimationClip c;
    c.duration = duration;
    c.sample = [height, duration](float t) {
        const float u = progress(t, duration);
        // A parabola that is zero at both ends and reaches the full height halfway. A height of 2
        // gives 1.5 at a quarter of the time.
        return Pose{{0, 4 * height * u * (1 - u), 0}, 0, {1, 1, 1}};
    };
    return c;
}

AnimationClip spin(float degreesPerSecond) {
    AnimationClip c;
    // One full turn, so wrapping the time jumps from 360 degrees back to 0 unseen. A speed of -90
    // lasts 4 s; a speed of zero gets 1 s to avoid dividing by it.
    c.duration = degreesPerSecond != 0 ? 360.0f / std::fabs(degreesPerSecond) : 1.0f;
    c.loop = true;
    c.sample = [degreesPerSecond](float t) { return Pose{{}, degreesPerSecond * t, {1, 1, 1}}; };
    return c;
}

AnimationClip droop(float degrees, float drop, float duration) {
    AnimationClip c;
    c.duration = duration;
    c.holdAtEnd = true;
    c.sample = [degrees, drop, duration](float t) {
        const float u = progress(t, duration);
        // Eases out, with three quarters of the way done at half time. The end pose is not the
        // rest pose, and holdAtEnd keeps it in place.
        const float e = 1 - (1 - u) * (1 - u);
        return Pose{{0, -drop * e, 0}, degrees * e, {1, 1, 1}};
    };
    return c;
}

AnimationClip squash(float amount, float duration) {
    AnimationClip c;
    c.duration = duration;
    c.sample = [amount, duration](float t) {
        const float s = amount * std::sin(kPi * progress(t, duration));
        return Pose{{}, 0, {1 + s, 1 - s, 1}};
    };
    return c;
}

AnimationClip wiggle(float degrees, float duration, int swings) {
    AnimationClip c;
    c.duration = duration;
    c.sample = [degrees, duration, swings](float t) {
        const float u = progress(t, duration);
        // The swing fades evenly to nothing. With 6 degrees and 3 swings, the first peak comes at
        // a twelfth of the time and reaches 5.5.
        return Pose{{}, degrees * (1 - u) * std::sin(2 * kPi * static_cast<float>(swings) * u), {1, 1, 1}};
    };
    return c;
}

AnimationClip popIn(float duration, float overshoot) {
    AnimationClip c;
    c.duration = duration;
    c.sample = [duration, overshoot](float t) {
        // 70% of the time growing to the overshoot (easing out), the rest settling back to 1.
        const float u = progress(t, duration);
        float k;
        // Both branches give the overshoot at 0.7, so they meet without a step. With an overshoot
        // of 1.2 the scale is 0 at the start, 0.9 at 0.35 and 1.1 at 0.85.
        if (u < 0.7f) {
            const float g = u / 0.7f;
            k = overshoot * (1 - (1 - g) * (1 - g));
        } else {
            k = lerp(overshoot, 1.0f, (u - 0.7f) / 0.3f);
        }
        return Pose{{}, 0, {k, k, 1}};
    };
    return c;
}

}  // namespace clips

}  // namespace engine
