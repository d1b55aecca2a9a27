#include "content/Scenes.h"

#include "content/GameScene.h"
#include "content/Showcase.h"
#include "engine/World.h"
#include "flow/GameEvent.h"
#include "flow/SoundBase.h"

namespace content {

namespace {

// The map's content comes with the level map; its GameEvent already gives the scene its state.
void buildMap(engine::World& world) {
    world.createObject("GameEvent")->addComponent<flow::GameEvent>();
    world.createObject("Main Camera")->setTag("MainCamera");
}

}  // namespace

void createPersistentObjects(engine::World& world) {
    world.createObject("SoundBase")->addComponent<flow::SoundBase>();
}

void registerScenes(engine::World& world) {
    world.registerScene(kMapScene, buildMap);
    world.registerScene(kGameScene, buildGameScene);
    world.registerScene(kShowcaseScene, buildShowcase);
    world.registerScene(kShowcaseMenuScene, buildShowcaseMenu);
}

}  // namespace content
