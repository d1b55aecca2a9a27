#pragma once
// The services' share of a run: the objects kept for the whole run (the configuration, the
// main-thread queue, the remote configuration and the application-life report), created once
// before the first scene, and the snapshot fields `config` (the four remote values held now) and
// `toasts` (the toast showing, then those waiting).

namespace engine {
class Snapshot;
class World;
}  // namespace engine

namespace services {

void createServiceObjects(engine::World& world);
void addServiceSnapshotFields(engine::Snapshot& snapshot);

}  // namespace services
