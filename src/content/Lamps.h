#pragma once
// The four power-up lamps beside the launcher of the "game" scene, and their snapshot field.

namespace engine {
class Snapshot;
class World;
}  // namespace engine

namespace content {

// Builds the lamps "LampFire", "LampGrow", "LampWater" and "LampTriple" (buttons on their own
// canvas, kept over the field beside the launcher) and the lightning each sends to the catapult.
// Charged by RED, GREEN, BLUE and YELLOW balls.
void buildLamps(engine::World& world);
// `lamps`: [{powerup, color, fill, shown}] per lamp in scene order, while the game scene runs.
void addLampSnapshotFields(engine::Snapshot& snapshot, engine::World& world);

}  // namespace content
