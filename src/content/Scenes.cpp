#include "content/Scenes.h"

#include "content/GameBoostHost.h"
#include "content/EditorScene.h"
#include "content/GameScene.h"
#include "content/MapScene.h"
#include "content/SaveNotice.h"
#include "content/Showcase.h"
#include "engine/Engine.h"
#include "engine/World.h"
#include "field/mainscript.h"
#include "flow/SoundBase.h"
#include "util/LevelInPlay.h"

namespace content {

namespace {

// What the lower folders read of the upper ones, through the running engine's registry: the boosts'
// way to the field, the menus and the ads, and the level in play (the field's controller).
void wireLayers(engine::World& world) {
    installBoostHost(world.engine());
    util::LevelInPlay::setSource([]() -> std::optional<int> {
        if (const field::mainscript* ms = field::mainscript::Instance()) return ms->currentLevel;
        return std::nullopt;
    });
}

}  // namespace

void createPersistentObjects(engine::World& world) {
    installBoostHost(world.engine());
    world.createObject("SoundBase")->addComponent<flow::SoundBase>();
    createSaveNotice(world);
}

void registerScenes(engine::World& world) {
    wireLayers(world);
    world.registerScene(kMapScene, [](engine::World& w) { buildMapScene(w); });
    world.registerScene(kGameScene, buildGameScene);
    world.registerScene(kShowcaseScene, buildShowcase);
    world.registerScene(kShowcaseMenuScene, buildShowcaseMenu);
    world.registerScene(kEditorScene, buildEditorScene);
    world.registerScene(kMyLevelsScene, buildMyLevelsScene);
}

}  // namespace content
