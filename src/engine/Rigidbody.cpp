#include "engine/Rigidbody.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Physics.h"

namespace engine {

namespace {
Physics& physicsOf(const Component& c) { return c.world().engine().physics(); }
b2Body* asBody(void* p) { return static_cast<b2Body*>(p); }
}  // namespace

void Rigidbody::setBodyType(BodyType t) {
    if (t == type_) return;
    type_ = t;
    changed();
}

void Rigidbody::setGravityScale(float g) {
    if (g == gravityScale_) return;
    gravityScale_ = g;
    changed();
}

void Rigidbody::setFreezeRotation(bool f) {
    if (f == freezeRotation_) return;
    freezeRotation_ = f;
    changed();
}

void Rigidbody::setMass(float m) {
    m = std::max(m, 1e-4f);
    if (m == mass_) return;
    mass_ = m;
    changed();
}

Vec2 Rigidbody::velocity() const {
    if (!body_) return velocity_;
    const b2Vec2 v = asBody(body_)->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody::setVelocity(Vec2 v) {
    velocity_ = v;
    if (body_) asBody(body_)->SetLinearVelocity({v.x, v.y});
}

float Rigidbody::angularVelocity() const {
    return body_ ? asBody(body_)->GetAngularVelocity() * kRadToDeg : angularVelocity_;
}

void Rigidbody::setAngularVelocity(float degreesPerSecond) {
    angularVelocity_ = degreesPerSecond;
    // Box2D would still turn a fixed-rotation body that is given a spin.
    if (body_ && !freezeRotation_) asBody(body_)->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

void Rigidbody::addForce(Vec2 force, ForceMode mode) {
    // Until the body exists (it is made at the next physics sync) the push is kept and applied
    // when it is created, so "add a body, then push it" works within one frame.
    if (mode == ForceMode::Force) {
        if (body_)
            asBody(body_)->ApplyForceToCenter({force.x, force.y}, true);
        else
            pendingForce_ += force;
    } else {
        if (body_)
            asBody(body_)->ApplyLinearImpulseToCenter({force.x, force.y}, true);
        else
            pendingImpulse_ += force;
    }
}

void Rigidbody::onEnable() { physicsOf(*this).bodyChanged(this); }
void Rigidbody::onDisable() { physicsOf(*this).bodyRemoved(this); }
void Rigidbody::onDestroy() { physicsOf(*this).bodyRemoved(this); }

void Rigidbody::changed() {
    if (registered_) physicsOf(*this).bodyChanged(this);
}

}  // namespace engine
