#pragma once
// The "map" scene, the game's first: a tall scrolling map with a button for every shipped level
// along a winding path, the player's character at the highest open level, and a header with the
// lives, the gems and the lives countdown. Also the snapshot fields of the profile and the map.

namespace engine {
class Snapshot;
class World;
}  // namespace engine

namespace content {

// The shipped levels: Levels/1, Levels/2, ... up to the first one missing.
int shippedLevelCount(engine::World& world);

void buildMapScene(engine::World& world);
// The same map with `levelCount` buttons (benchmarks lay out far more levels than ship).
void buildMapScene(engine::World& world, int levelCount);

// `profile` {lives, gems, capOfLife, restLifeTimer, countdown, music, sound, launched, openLevel}
// and `map` {levels [{number, locked, stars, score}], open, character {level, x, y, walking},
// camera {x, y, minY, maxY, atBottom, atTop, inBounds}}.
void addMapSnapshotFields(engine::Snapshot& snapshot, engine::World& world);

}  // namespace content
