#pragma once
// Tweens: move, scale or rotate an object over a time with an easing, then call a completion
// exactly once. A tween whose object is gone ends without its completion.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {

class GameObject;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutBack, OutBounce, InOutSine, OutCubic };
float applyEase(Ease ease, float t);

using TweenId = std::uint64_t;

class Tweens {
public:
    enum class Property { Position, LocalPosition, Scale, Rotation };

    TweenId move(GameObject* o, Vec3 to, float duration, Ease ease = Ease::Linear, std::function<void()> done = {});
    TweenId moveLocal(GameObject* o, Vec3 to, float duration, Ease ease = Ease::Linear, std::function<void()> done = {});
    TweenId scale(GameObject* o, Vec3 to, float duration, Ease ease = Ease::Linear, std::function<void()> done = {});
    TweenId rotate(GameObject* o, float toDegrees, float duration, Ease ease = Ease::Linear, std::function<void()> done = {});
    // A plain value tween: calls `apply` with the eased value each frame.
    TweenId value(float from, float to, float duration, Ease ease, std::function<void(float)> apply,
                  std::function<void()> done = {}, GameObject* owner = nullptr);

    void cancel(TweenId id);
    void cancelAllOf(const GameObject* o);
    bool isRunning(TweenId id) const;
    std::size_t count() const { return tweens_.size(); }

    // Advances every tween by dt seconds (called once per frame by the engine).
    void update(float dt);

private:
    struct Tween {
        TweenId id;
        Handle<GameObject> target;
        bool hasTarget;
        Property property;
        Vec3 from, to;
        bool started;
        std::int64_t elapsedUs;  // whole microseconds, like the engine clock, so no drift accumulates
        float duration;
        Ease ease;
        std::function<void(float)> apply;
        std::function<void()> done;
        bool cancelled;
    };
    TweenId add(Tween t);
    void applyAt(Tween& t, float eased);

    std::vector<Tween> tweens_;
    TweenId nextId_ = 1;
};

}  // namespace engine
