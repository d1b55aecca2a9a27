#pragma once
// The notice that tells the player what became of the saved game: a save that was damaged (what
// could be kept, and where the damaged file is kept for a report), or one that cannot be written
// (play goes on; nothing of this session is saved). One notice a run, over whatever scene is
// showing, until the player taps it away.

#include <optional>
#include <string>

namespace engine {
class PreferenceStore;
class Snapshot;
class World;
}  // namespace engine

namespace content {

// The notice the store's condition calls for, or none when the save is fine.
std::optional<std::string> saveNoticeText(const engine::PreferenceStore& prefs, engine::World& world);

// A process-wide object that puts the notice on each scene until it is dismissed.
void createSaveNotice(engine::World& world);

// Snapshot field "notice": the text of the notice on screen, absent when none is.
void addSaveNoticeSnapshotField(engine::Snapshot& snapshot, engine::World& world);

}  // namespace content
