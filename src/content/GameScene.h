#pragma once
// The "game" scene: the play field, the launcher, the character and the head-up display, built in
// code; and the snapshot fields the field supplies.

namespace engine {
class Snapshot;
class World;
}

namespace content {

void buildGameScene(engine::World& world);
// The templates the field instantiates by path ("Prefabs/TargetStar", the ball decorations).
void registerGameTemplates(engine::World& world);
// `state`, `level`, `score`, `stars`, `moves`, `target` and `balls`.
void addGameSnapshotFields(engine::Snapshot& snapshot, engine::World& world);

}  // namespace content
