#pragma once
// Snapshot fields of the screen fitting: `camera` {`size`, `ratio`} in every scene, and
// `background` (the art name the game scene's background shows) in the game scene.

namespace engine {
class Snapshot;
class World;
}  // namespace engine

namespace util {

void addScreenSnapshotFields(engine::Snapshot& snapshot, engine::World& world);

}  // namespace util
