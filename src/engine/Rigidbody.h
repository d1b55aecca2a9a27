#pragma once
// A physics body on an object. Dynamic bodies are moved by the simulation (and written back to
// the object's transform after each step); kinematic bodies move only by their velocity or by
// their object's transform. Setting the object's position teleports the body.

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

enum class BodyType { Dynamic, Kinematic };
enum class ForceMode { Force, Impulse };

class Rigidbody final : public Component {
public:
    BodyType bodyType() const { return type_; }
    void setBodyType(BodyType t);
    bool isKinematic() const { return type_ == BodyType::Kinematic; }
    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float g);
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool f);
    float mass() const { return mass_; }
    void setMass(float m);
    bool interpolate() const { return interpolate_; }
    void setInterpolate(bool on) { interpolate_ = on; }

    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);
    // Force acts over the next step (velocity change = force / mass * step); an impulse at once.
    void addForce(Vec2 force, ForceMode mode = ForceMode::Force);

    // Internal: the Box2D body (opaque to gameplay code).
    void* body() const { return body_; }

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class Physics;
    friend class Collider;
    void changed();

    BodyType type_ = BodyType::Dynamic;
    float gravityScale_ = 1;
    bool freezeRotation_ = false;
    float mass_ = 1;
    bool interpolate_ = false;
    Vec2 velocity_{};          // kept while the body does not exist yet
    float angularVelocity_ = 0;
    Vec2 pendingForce_{};
    Vec2 pendingImpulse_{};
    void* body_ = nullptr;

    // Physics bookkeeping.
    bool registered_ = false;       // known to the physics layer (from onEnable to onDisable)
    bool queued_ = false;           // waits for its body to be created or updated
    Vec2 placedPosition_{};         // object pose the body was last placed at or wrote back,
    float placedRotation_ = 0;      //   so a write-back does not come back as a teleport
    Vec2 bodyPosition_{};           // body pose after the last placement or write-back,
    float bodyAngle_ = 0;           //   so a resting body writes nothing back
};

}  // namespace engine
