/*
 * Registers two snapshot fields as callbacks, so camera, screen and scene are read when a callback
 * runs, not at registration.
 */
#include "util/ScreenSnapshot.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Snapshot.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "util/Background.h"
#include "util/CameraSize.h"

namespace util {

namespace {
// Two decimals, as the sizes are written in the tables (7.68, not 7.679999828).
double twoDecimals(float v) { return std::nearbyint(static_cast<double>(v) * 100.0) / 100.0; }
}  // namespace

void addScreenSnapshotFields(engine::Snapshot& snapshot, engine::World& world) {
    // The world is captured by reference and must outlive any call of this callback.
    snapshot.setField("camera", [&world]() -> std::optional<engine::Json> {
        engine::Json c;
        c["size"] = twoDecimals(world.engine().camera().halfHeight);
        const engine::Vec2 screen = CameraSize::screenSize();
        c["ratio"] = twoDecimals(screenRatio(screen.x, screen.y));
        return c;
    });
    snapshot.setField("background", [&world]() -> std::optional<engine::Json> {
        // Returns no value in other scenes, even if they hold an object named "Background"; a
        // missing object or sprite ends the same way.
        if (world.sceneName() != "game") return std::nullopt;
        const engine::GameObject* o = world.find("Background");
        const auto* sprite = o ? o->getComponent<engine::SpriteRenderer>() : nullptr;
        if (!sprite) return std::nullopt;
        return engine::Json(sprite->art());
    });
}

}  // namespace util
