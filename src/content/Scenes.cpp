#include "content/Scenes.h"

#include "engine/World.h"

namespace content {

namespace {

void buildMap(engine::World& world) { world.createObject("Main Camera")->setTag("MainCamera"); }

void buildGame(engine::World& world) { world.createObject("Main Camera")->setTag("MainCamera"); }

}  // namespace

void registerScenes(engine::World& world) {
    world.registerScene(kMapScene, buildMap);
    world.registerScene(kGameScene, buildGame);
}

}  // namespace content
