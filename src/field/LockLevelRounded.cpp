#include "field/LockLevelRounded.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "field/mainscript.h"
#include "util/GameSounds.h"

namespace field {

namespace {

constexpr float kDegrees = 180.0f / 3.14159265358979f;

float unsignedAngle(engine::Vec2 a, engine::Vec2 b) {
    const float la = std::sqrt(a.x * a.x + a.y * a.y);
    const float lb = std::sqrt(b.x * b.x + b.y * b.y);
    if (la < 1e-15f || lb < 1e-15f) return 0;
    const float c = std::clamp((a.x * b.x + a.y * b.y) / (la * lb), -1.0f, 1.0f);
    return std::acos(c) * kDegrees;
}

}  // namespace

float LockLevelRounded::turnAngle(engine::Vec2 catapult, engine::Vec2 ballPos, engine::Vec2 pivot) {
    const engine::Vec2 a{catapult.x - ballPos.x, catapult.y - ballPos.y};
    const engine::Vec2 b{ballPos.x - pivot.x, ballPos.y - pivot.y};
    float result = unsignedAngle(a, b) * 0.25f;
    if (pivot.x < ballPos.x) result = -result;
    return result;
}

float LockLevelRounded::easeToward(float current, float target, float factor) {
    // A rotation about the view axis as the unit quaternion (cos h, sin h), h half the angle; the
    // normalised blend of the two, taken along the shorter arc.
    const float h0 = current / kDegrees / 2, h1 = target / kDegrees / 2;
    float w1 = std::cos(h1), z1 = std::sin(h1);
    const float w0 = std::cos(h0), z0 = std::sin(h0);
    if (w0 * w1 + z0 * z1 < 0) {
        w1 = -w1;
        z1 = -z1;
    }
    const float t = std::clamp(factor, 0.0f, 1.0f);
    const float w = w0 + (w1 - w0) * t, z = z0 + (z1 - z0) * t;
    const float halfAngle = std::atan2(z, w);
    // Keep the result within a half turn of where it was, so the angle does not jump by 360.
    float result = 2 * halfAngle * kDegrees;
    while (result - current > 180) result -= 360;
    while (result - current < -180) result += 360;
    return result;
}

bool LockLevelRounded::sameRotation(float a, float b) {
    const float h = (a - b) / kDegrees / 2;
    return std::fabs(std::cos(h)) > 0.999999f;
}

LockLevelRounded* LockLevelRounded::AttachTo(engine::World& world) {
    engine::GameObject* meshes = world.find("-Meshes");
    if (!meshes) return nullptr;
    if (auto* existing = meshes->getComponent<LockLevelRounded>()) return existing;
    return meshes->addComponent<LockLevelRounded>();
}

LockLevelRounded* LockLevelRounded::Instance() { return engine::registered<LockLevelRounded>(); }

void LockLevelRounded::start() {
    instanceEntry_.emplace(world().engine().registry(), this);
    PivotOnCentreBall();
    staticPos = gameObject().position();
    newRot = gameObject().rotation();
}

void LockLevelRounded::onDestroy() {
    instanceEntry_.reset();
}

void LockLevelRounded::PivotOnCentreBall() {
    // The field turns about its centre ball: move the container there and its children back by
    // the same amount, so nothing moves on screen.
    std::vector<engine::GameObject*> centre = world().findAllWithTag("centerball");
    if (centre.empty()) return;
    const engine::Vec3 at = centre.front()->position();
    const engine::Vec3 delta = at - gameObject().position();
    if (std::fabs(gameObject().rotation()) > 1e-4f) return;  // the offset below assumes no turn yet
    gameObject().setPosition(at);
    for (engine::GameObject* child : gameObject().children())
        child->setLocalPosition(child->localPosition() - delta);
}

void LockLevelRounded::Rotate(engine::Vec3 /*_dir*/, engine::Vec3 _ballPos) {
    engine::Vec2 catapult{};
    if (mainscript* ms = mainscript::Instance())
        if (engine::GameObject* cell = ms->boxCatapult.get()) catapult = cell->position().xy();
    angle = turnAngle(catapult, _ballPos.xy(), gameObject().position().xy());
    // A turn by `angle` about the axis into the screen is clockwise on screen.
    newRot = gameObject().rotation() - angle;
    addForce = true;
    if (util::GameSounds* bank = util::GameSounds::Instance()) bank->playClip("kreakWheel");
}

void LockLevelRounded::update() {
    const float current = gameObject().rotation();
    if (sameRotation(current, newRot)) return;
    gameObject().setRotation(easeToward(current, newRot, std::min(world().engine().deltaTime(), 1.0f)));
}

}  // namespace field
