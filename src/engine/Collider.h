#pragma once
// Circle and box colliders. Offset and size are in the object's local units (scaled by its world
// scale); the enabled flag is the component's.

#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Rigidbody;

class Collider : public Component {
public:
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 offset);
    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);
    // The body this collider moves with, or nullptr for a static collider.
    Rigidbody* attachedRigidbody() const;
    // Centre of the collider in world units.
    Vec2 worldCenter() const;

    // Internal: the Box2D fixture this collider currently owns (opaque to gameplay code).
    void* fixture() const { return fixture_; }

protected:
    Collider();
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void changed();

private:
    friend class Physics;
    Vec2 offset_{};
    bool trigger_ = false;
    void* fixture_ = nullptr;

    // Physics bookkeeping.
    std::uint64_t order_;           // creation order: queries and contacts are reported in it
    bool registered_ = false;       // known to the physics layer (from onEnable to onDisable)
    bool queued_ = false;           // waits for its fixture to be (re)built
    void* staticBody_ = nullptr;    // its own static body, when it is not on a Rigidbody
    Vec2 builtScale_{};             // the object's world scale the shape was built with
};

class CircleCollider final : public Collider {
public:
    explicit CircleCollider(float radius = 0.5f) : radius_(radius) {}
    float radius() const { return radius_; }
    void setRadius(float r);

private:
    float radius_;
};

class BoxCollider final : public Collider {
public:
    explicit BoxCollider(Vec2 size = {1, 1}) : size_(size) {}
    Vec2 size() const { return size_; }
    void setSize(Vec2 size);

private:
    Vec2 size_;
};

}  // namespace engine
