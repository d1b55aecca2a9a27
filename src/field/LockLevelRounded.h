#pragma once
// The rotator of a round level's field, on the field container "-Meshes". Each ball that takes a
// cell turns the field a little (a quarter of the angle between the shot's line from the launcher
// and the hit's offset from the centre, clockwise for hits left of the centre); the field eases
// into its new rotation frame by frame.

#include <optional>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Registry.h"

namespace engine {
class World;
}

namespace field {

class LockLevelRounded : public engine::Component {
public:
    // The turning field of the scene (the registry's, from its start on), or nullptr.
    static LockLevelRounded* Instance();

    engine::Vec3 staticPos{};
    float newRot = 0;  // degrees, counter-clockwise, as the object's rotation
    float angle = 0;
    bool addForce = false;

    // The turn a hit at `ballPos` gives a field turning about `pivot` with the launcher at
    // `catapult`: a quarter of the unsigned angle, in degrees, negated for hits right of the pivot.
    static float turnAngle(engine::Vec2 catapult, engine::Vec2 ballPos, engine::Vec2 pivot);
    // One easing step of a rotation toward a target (both in degrees), along the shorter way.
    static float easeToward(float current, float target, float factor);
    // Whether two rotations are the same for the easing (it stops there).
    static bool sameRotation(float a, float b);

    // Puts the rotator on "-Meshes" unless it is there already; returns it.
    static LockLevelRounded* AttachTo(engine::World& world);

    void Rotate(engine::Vec3 _dir, engine::Vec3 _ballPos);

protected:
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    std::optional<engine::Registry::Entry<LockLevelRounded>> instanceEntry_;
    void PivotOnCentreBall();
};

}  // namespace field
