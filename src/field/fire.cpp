#include "field/fire.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Rigidbody.h"
#include "field/Ball.h"

namespace field {

void fire::start() {
    // The ball is the nearest object above the flame that carries one.
    for (engine::GameObject* o = gameObject().parent(); o && !ball; o = o->parent()) ball = o->getComponent<Ball>();
    if (Ball* b = ball.get()) rb = b->getComponent<engine::Rigidbody>();
    previousPos = gameObject().position();
}

void fire::update() {
    Ball* b = ball.get();
    if (!b) return;
    if (!rb) rb = b->getComponent<engine::Rigidbody>();  // a launcher ball gets its body when fired
    engine::Rigidbody* body = rb.get();
    if (!body) return;
    const engine::Vec2 v = body->velocity();
    if (v.lengthSquared() < 1e-6f) return;
    // The flame's art points up; turned, it points against the motion.
    const float degrees = std::atan2(v.y, v.x) * 180.0f / 3.14159265f + 90.0f;
    gameObject().setRotation(degrees - b->gameObject().rotation());
    const engine::Vec3 centre = b->gameObject().position();
    const float reach = distance(gameObject().position(), centre);
    const engine::Vec2 back = v.normalized() * -reach;
    gameObject().setPosition({centre.x + back.x, centre.y + back.y, gameObject().position().z});
    previousPos = gameObject().position();
}

}  // namespace field
