#include "content/Scenes.h"

#include "content/Showcase.h"
#include "engine/World.h"
#include "flow/SoundBase.h"

namespace content {

namespace {

void buildMap(engine::World& world) { world.createObject("Main Camera")->setTag("MainCamera"); }

void buildGame(engine::World& world) { world.createObject("Main Camera")->setTag("MainCamera"); }

}  // namespace

void createPersistentObjects(engine::World& world) {
    world.createObject("SoundBase")->addComponent<flow::SoundBase>();
}

void registerScenes(engine::World& world) {
    world.registerScene(kMapScene, buildMap);
    world.registerScene(kGameScene, buildGame);
    world.registerScene(kShowcaseScene, buildShowcase);
    world.registerScene(kShowcaseMenuScene, buildShowcaseMenu);
}

}  // namespace content
