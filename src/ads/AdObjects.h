#pragma once
// The ad layer's objects of a run and its snapshot field.

namespace engine {
class Snapshot;
class World;
}  // namespace engine

namespace ads {

// The ad controller (and, through it, the SDK and its screen) on objects kept across scenes.
void createAdObjects(engine::World& world);
// Snapshot "ads": {interstitial: {state, shown}, video: {state, shown, loaded}, showing,
// secondsLeft, canClose, cooldown, videoOffered, lastReport {action, time}, totalTimes,
// intervalConfigTimes}.
void addAdSnapshotFields(engine::Snapshot& snapshot);

}  // namespace ads
