#pragma once
// The "game" scene: the play field, the launcher, the character and the head-up display, built in
// code; and the snapshot fields the field supplies.

#include <optional>

#include "engine/Math.h"

namespace engine {
class Snapshot;
class World;
}

namespace content {

void buildGameScene(engine::World& world);
// The templates the field instantiates by path ("Prefabs/TargetStar", the ball decorations).
void registerGameTemplates(engine::World& world);
// `state`, `level`, `score`, `stars`, `moves`, `target`, `balls`, `launcher` and `aim`.
void addGameSnapshotFields(engine::Snapshot& snapshot, engine::World& world);

// The catapult's position while the game scene runs (the keyboard and gamepad aim turn around it),
// and the angle range above the horizontal that keeps their aim point above the fire line.
std::optional<engine::Vec2> launcherPivot(engine::World& world);
struct AimAngles {
    float min, max;
};
AimAngles launcherAimAngles(engine::Vec2 pivot, float reach);

// Whether the keys and the gamepad aim the launcher now: a level in play with no panel over it.
// Otherwise they move the focus through the buttons.
bool keysAim(engine::World& world);
// Whether they move the focus: outside a level, or while a panel shows over it (not while a shot
// flies).
bool keysNavigate(engine::World& world);

}  // namespace content
