#include "field/SmoothMove.h"

#include "engine/Drawable.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "field/LevelData.h"
#include "field/TargetIcon.h"
#include "util/GameFlow.h"

namespace field {

namespace {

// Eases between two keys with flat tangents at both ends.
float smoothKey(float t, float t0, float v0, float t1, float v1) {
    if (t <= t0) return v0;
    if (t >= t1) return v1;
    const float u = (t - t0) / (t1 - t0);
    return engine::lerp(v0, v1, u * u * (3 - 2 * u));
}

}  // namespace

float SmoothMove::curveX(float t, float startX, float targetX) { return smoothKey(t, 0, startX, 0.5f, targetX); }

float SmoothMove::curveY(float t, float startY, float targetY) {
    return t < 0.2f ? smoothKey(t, 0, startY, 0.2f, startY - 4) : smoothKey(t, 0.2f, startY - 4, 0.5f, targetY);
}

void SmoothMove::start() {
    // The marker's own root, taken before it joins the field: once under "-Meshes", root() is the
    // field itself.
    marker_ = gameObject().root();
    if (engine::GameObject* meshes = world().find("-Meshes")) marker_->setParent(meshes, true);
    LevelData::TargetStarArrived();
    if (util::GameFlow::state() == util::GameState::Playing) {
        if (auto* sprite = getComponent<engine::SpriteRenderer>()) sprite->setSortingLayer(engine::kLayerForeground);
        startCoroutine(Fly());
    }
}

engine::Task SmoothMove::Fly() {
    engine::Engine& eng = world().engine();
    const engine::Vec3 from = gameObject().position();
    // The goal icon's marker, where the display has put it on this screen.
    if (engine::GameObject* marker = world().find(TargetIcon::kMarkerName)) targetPos = marker->position();
    const float speed = eng.random().range(0.4f, 0.6f);
    const float startTime = eng.time();
    for (;;) {
        const float t = (eng.time() - startTime) * speed;
        gameObject().setPosition({curveX(t, from.x, targetPos.x), curveY(t, from.y, targetPos.y), 0});
        if (t >= 1) break;
        co_await engine::nextFrame();
    }
    if (engine::GameObject* marker = marker_.get()) world().destroy(marker);
}

}  // namespace field
