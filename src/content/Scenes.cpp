#include "content/Scenes.h"

#include "content/EditorScene.h"
#include "content/GameScene.h"
#include "content/MapScene.h"
#include "content/SaveNotice.h"
#include "content/Showcase.h"
#include "engine/World.h"
#include "flow/SoundBase.h"

namespace content {

void createPersistentObjects(engine::World& world) {
    world.createObject("SoundBase")->addComponent<flow::SoundBase>();
    createSaveNotice(world);
}

void registerScenes(engine::World& world) {
    world.registerScene(kMapScene, [](engine::World& w) { buildMapScene(w); });
    world.registerScene(kGameScene, buildGameScene);
    world.registerScene(kShowcaseScene, buildShowcase);
    world.registerScene(kShowcaseMenuScene, buildShowcaseMenu);
    world.registerScene(kEditorScene, buildEditorScene);
    world.registerScene(kMyLevelsScene, buildMyLevelsScene);
}

}  // namespace content
