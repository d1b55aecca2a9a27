#pragma once
// The menus of a scene, built in code on its "Canvas": the menu manager on the canvas, every
// panel as a direct child of it (hidden until its state or button opens it), the loading screen
// on its own canvas "CanvasLoading", and the buttons that open menus from the scene (pause in
// the game, settings on the map). Every button is an object named after the operation it is
// bound to ("Play", "CloseMenu", "BuyLife", ...), so the scripted driver can press it by name.

namespace engine {
class GameObject;
class Snapshot;
class World;
}

namespace content {

enum class MenuScene { Map, Game };

void buildMenus(engine::World& world, engine::GameObject& canvas, MenuScene scene);
// `panels`: the names of the menu panels showing.
void addMenuSnapshotFields(engine::Snapshot& snapshot);

}  // namespace content
