#pragma once
// The game's scenes, assembled in code and registered by name with the world.

namespace engine {
class World;
}

namespace content {

inline constexpr const char* kMapScene = "map";
inline constexpr const char* kGameScene = "game";

void registerScenes(engine::World& world);
// The objects that live for the whole run (the sound bank), created once before the first scene.
void createPersistentObjects(engine::World& world);

}  // namespace content
