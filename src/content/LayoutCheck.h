#pragma once
// The "layout" snapshot field: what a player would see wrong on this screen. For the elements of
// the running scene that must always show whole (the head-up display's counters, the goal, the
// pause and menu buttons, the lamps, the launcher and the catchers; on the map the header's pills
// and the settings and level-list buttons) it lists the ones cut by the screen's edge, the pairs
// that overlap, and the display elements that lie over the field; and whether the background and
// the side walls reach every edge they should.
//   layout: {wide, clipped: [name], overlaps: ["A/B"], uncovered: [name]}

namespace engine {
class Snapshot;
class World;
}  // namespace engine

namespace content {

void addLayoutSnapshotField(engine::Snapshot& snapshot, engine::World& world);

}  // namespace content
