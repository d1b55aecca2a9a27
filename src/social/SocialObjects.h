#pragma once
// The social layer's share of a run: the FacebookManager object kept for the whole run, and the
// snapshot field `social` {loggedIn, status, firstName, picture, friends [{level, picture, shown,
// x, y}], shareWaitingForLogin}. No id or token is ever part of it.

namespace engine {
class Snapshot;
class World;
}  // namespace engine

namespace social {

void createSocialObjects(engine::World& world);
void addSocialSnapshotFields(engine::Snapshot& snapshot);

}  // namespace social
