#pragma once
// The level editor's scene ("editor", see LevelEditor) and the list of the player's own levels
// ("mylevels": every level file in the data folder's levels/, each to play or to edit, and a new
// one), both reached from the map's "My levels" button.

namespace engine {
class Snapshot;
class World;
}  // namespace engine

namespace content {

inline constexpr const char* kEditorScene = "editor";
inline constexpr const char* kMyLevelsScene = "mylevels";

void buildEditorScene(engine::World& world);
void buildMyLevelsScene(engine::World& world);

// `editor` (LevelEditor::addSnapshotField) and `mylevels` {files}.
void addEditorSnapshotFields(engine::Snapshot& snapshot);

}  // namespace content
