#include "engine/Collider.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Rigidbody.h"

namespace engine {

namespace {
// Colliders are numbered as they are created; the physics layer reports query results and
// contacts in this order, so the same scene gives the same order in every run.
std::uint64_t s_nextColliderOrder = 0;

Physics& physicsOf(const Component& c) { return c.world().engine().physics(); }
}  // namespace

Collider::Collider() : order_(++s_nextColliderOrder) {}

void Collider::setOffset(Vec2 offset) {
    if (offset == offset_) return;
    offset_ = offset;
    changed();
}

void Collider::setTrigger(bool trigger) {
    if (trigger == trigger_) return;
    trigger_ = trigger;
    changed();
}

Rigidbody* Collider::attachedRigidbody() const {
    for (const auto& c : gameObject().components())
        if (auto* rb = detail::componentAs<Rigidbody>(c.get()); rb && rb->registered_) return rb;
    return nullptr;
}

Vec2 Collider::worldCenter() const { return gameObject().transformPoint(Vec3(offset_, 0)).xy(); }

void Collider::onEnable() { physicsOf(*this).colliderChanged(this); }
void Collider::onDisable() { physicsOf(*this).colliderRemoved(this); }
void Collider::onDestroy() { physicsOf(*this).colliderRemoved(this); }

void Collider::changed() {
    if (registered_) physicsOf(*this).colliderChanged(this);
}

void CircleCollider::setRadius(float r) {
    r = std::max(r, 0.0f);
    if (r == radius_) return;
    radius_ = r;
    changed();
}

void BoxCollider::setSize(Vec2 size) {
    size = {std::max(size.x, 0.0f), std::max(size.y, 0.0f)};
    if (size == size_) return;
    size_ = size;
    changed();
}

}  // namespace engine
