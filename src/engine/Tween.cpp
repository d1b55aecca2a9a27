/*
 * Moves values from a start to a target over time, one step per update. The starting methods queue
 * a record through add; update sums the elapsed time, turns it into progress, eases it and passes
 * it to applyAt, which writes to the object or calls the apply function. Ending and cancelling
 * only set a flag, and flagged records are erased at the end of update, so indexes hold while
 * callbacks run.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"

namespace engine {

namespace {
// lerp(a, b, 1) can miss b by a rounding step; a tween's last value is exactly its target.
float mix(float a, float b, float t) { return t == 1 ? b : lerp(a, b, t); }
Vec3 mix(Vec3 a, Vec3 b, float t) { return t == 1 ? b : lerp(a, b, t); }
}  // namespace

float applyEase(Ease ease, float t) {
    t = clamp01(t);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        // The halves meet at 0.5: an input of 0.25 gives 0.125 and 0.75 gives 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::OutCubic: return 1 - (1 - t) * (1 - t) * (1 - t);
        case Ease::InOutSine: return 0.5f - 0.5f * std::cos(t * 3.14159265f);
        // Passes the target before settling on it: t = 0.5 gives 1 - 0.338 + 0.425, about 1.088.
        // Results above 1 are therefore normal for this ease.
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        }
        // Four parabolas, each with t shifted to its own lowest point. t = 0.5 falls in the
        // second, becomes about -0.045 and gives about 0.766.
        case Ease::OutBounce: {
            const float n1 = 7.5625f, d1 = 2.75f;
            if (t < 1 / d1) return n1 * t * t;
            if (t < 2 / d1) { t -= 1.5f / d1; return n1 * t * t + 0.75f; }
            if (t < 2.5f / d1) { t -= 2.25f / d1; return n1 * t * t + 0.9375f; }
            t -= 2.625f / d1;
            return n1 * t * t + 0.984375f;
        }
    }
    return t;
}

TweenId Tweens::add(Tween t) {
    // Replaces the 0 that callers put in the record. Ids count up from 1, so the id of a finished
    // tween does not match a later one.
    t.id = nextId_++;
    tweens_.push_back(std::move(t));
    return tweens_.back().id;
}

TweenId Tweens::move(GameObject* o, Vec3 to, float duration, Ease ease, std::function<void()> done) {
    // The start is left empty and started is false: update reads the object's position at the
    // first step, not at this call. The other object tweens work the same way.
    return add({0, o, true, Property::Position, {}, to, false, 0, duration, ease, nullptr, std::move(done), false});
}

TweenId Tweens::moveLocal(GameObject* o, Vec3 to, float duration, Ease ease, std::function<void()> done) {
    return add({0, o, true, Property::LocalPosition, {}, to, false, 0, duration, ease, nullptr, std::move(done), false});
}

TweenId Tweens::scale(GameObject* o, Vec3 to, float duration, Ease ease, std::function<void()> done) {
    return add({0, o, true, Property::Scale, {}, to, false, 0, duration, ease, nullptr, std::move(done), false});
}

TweenId Tweens::rotate(GameObject* o, float toDegrees, float duration, Ease ease, std::function<void()> done) {
    // The angle travels in x of the vectors; applyAt reads only that part for a rotation.
    return add({0, o, true, Property::Rotation, {}, {toDegrees, 0, 0}, false, 0, duration, ease, nullptr,
                std::move(done), false});
}

TweenId Tweens::value(float from, float to, float duration, Ease ease, std::function<void(float)> apply,
                      std::function<void()> done, GameObject* owner) {
    // started is true because the start is given here, so update does not read it from an object.
    // Without an owner hasTarget is false and the tween runs on its own; with one it ends when the
    // owner is gone. The property is only a filler, as apply takes precedence.
    return add({0, owner, owner != nullptr, Property::Position, {from, 0, 0}, {to, 0, 0}, true, 0, duration, ease,
                std::move(apply), std::move(done), false});
}

// The completion is not called. count() still includes the record until the next update erases it.
void Tweens::cancel(TweenId id) {
    for (auto& t : tweens_)
        if (t.id == id) t.cancelled = true;
}

void Tweens::cancelAllOf(const GameObject* o) {
    for (auto& t : tweens_)
        if (t.hasTarget && t.target.get() == o) t.cancelled = true;
}

bool Tweens::isRunning(TweenId id) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [id](const Tween& t) { return t.id == id && !t.cancelled; });
}

void Tweens::applyAt(Tween& t, float eased) {
    // This comes before the target is used, because a value tween may have none.
    if (t.apply) {
        t.apply(mix(t.from.x, t.to.x, eased));
        return;
    }
    GameObject* o = t.target.get();
    switch (t.property) {
        case Property::Position: o->setPosition(mix(t.from, t.to, eased)); break;
        case Property::LocalPosition: o->setLocalPosition(mix(t.from, t.to, eased)); break;
        case Property::Scale: o->setLocalScale(mix(t.from, t.to, eased)); break;
        case Property::Rotation: o->setLocalRotation(mix(t.from.x, t.to.x, eased)); break;
    }
}

void Tweens::update(float dt) {
    // Completions may start new tweens; those first advance in the next frame.
    const std::size_t n = tweens_.size();
    // Frame times are whole microseconds; summing them as such keeps a tween's end on the frame
    // where its duration has passed (summed floats can fall a hair short and end a frame late).
    const std::int64_t dtUs = std::llround(static_cast<double>(dt) * 1e6);
    for (std::size_t i = 0; i < n; ++i) {
        Tween& t = tweens_[i];
        if (t.cancelled) continue;
        if (t.hasTarget && !t.target) {
            t.cancelled = true;  // the object is gone: end without completion
            continue;
        }
        if (!t.started) {
            GameObject* o = t.target.get();
            switch (t.property) {
                case Property::Position: t.from = o->position(); break;
                case Property::LocalPosition: t.from = o->localPosition(); break;
                case Property::Scale: t.from = o->localScale(); break;
                case Property::Rotation: t.from = {o->localRotation(), 0, 0}; break;
            }
            t.started = true;
        }
        // Time is added before the value is applied, so the first update already moves: 0.25 s
        // with a dt of 0.1 gives progress 0.4, 0.8 and, on the third update, 1.
        t.elapsedUs += dtUs;
        // A duration that rounds to zero or less reaches the target on the first update, without a
        // division by zero.
        const std::int64_t durationUs = std::llround(static_cast<double>(t.duration) * 1e6);
        const float progress =
            durationUs <= 0 ? 1 : clamp01(static_cast<float>(static_cast<double>(t.elapsedUs) / static_cast<double>(durationUs)));
        applyAt(t, applyEase(t.ease, progress));
        if (progress >= 1) {
            // Flagged before the completion runs, so isRunning is already false inside it. The
            // function is moved into a local because it may add tweens and so reallocate the
            // vector that held it.
            t.cancelled = true;
            if (auto done = std::move(tweens_[i].done)) done();
        }
    }
    std::erase_if(tweens_, [](const Tween& t) { return t.cancelled; });
}

}  // namespace engine
