// The level session in the game scene: one per scene, reached through the registry, gone with the
// scene together with the listeners of its ball events; the colour-symbol setting taken at the
// level's start.

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/PreferenceStore.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "field/Ball.h"
#include "field/FieldFixture.h"
#include "field/LevelData.h"
#include "field/LevelSessionHolder.h"
#include "field/mainscript.h"

namespace field {
namespace {

engine::EngineConfig config() {
    engine::EngineConfig c;
    c.assetDir = GLIMMER_SOURCE_ASSETS;
    return c;
}

std::string level(int limit) {
    return "MODE 2\nSIZE 11/70\nLIMIT 0/" + std::to_string(limit) + "\nCOLOR LIMIT 3\nSTARS 100/200/300\n" +
           testing::gridRows(3, [](int r, int c) { return r == 0 && c == 0 ? 9 : 1 + (r + c) % 3; });
}

TEST(LevelSessionScene, EachGameSceneHasItsOwnSessionAndEventsThatGoWithIt) {
    engine::Engine eng(config());
    testing::openLevelText(eng, level(12));
    LevelSession* first = liveSession();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(LevelData::LimitAmount(), 12);
    EXPECT_EQ(first->settings.level, 3);
    const std::size_t sceneListeners = Ball::OnThrew().listenerCount();  // the character's
    int throws = 0;
    Ball::OnThrew().addListener([&throws] { ++throws; });
    mainscript::setScore(250);
    LevelData::setLimitAmount(4);

    // A new level: a fresh session, nothing of the last play left, no listener of the last scene.
    testing::openLevelText(eng, level(20));
    LevelSession* second = liveSession();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(mainscript::Score(), 0);
    EXPECT_EQ(LevelData::LimitAmount(), 20);
    EXPECT_EQ(Ball::OnThrew().listenerCount(), sceneListeners);
    Ball::OnThrew().invoke();
    EXPECT_EQ(throws, 0);

    // Outside the game scene nothing is kept: the map reads as no level in play.
    eng.world().loadScene("map");
    eng.world().applyPendingLoad();
    eng.frame();
    EXPECT_EQ(liveSession(), nullptr);
    EXPECT_EQ(mainscript::Score(), 0);
    mainscript::setScore(99);
    EXPECT_EQ(mainscript::Score(), 0);
}

TEST(LevelSessionScene, TheBallsTakeTheColourSymbolSettingAtTheLevelsStart) {
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        engine::Engine eng(config());
        eng.prefs().setInt(Ball::kSymbolsKey, shown ? 1 : 0);
        testing::openLevelText(eng, level(12));
        eng.runFrames(5);
        EXPECT_EQ(Ball::showSymbols(), shown);
        int plain = 0;
        for (Ball* b : eng.world().findObjectsOfType<Ball>()) {
            auto* sprite = b->getComponent<engine::SpriteRenderer>();
            if (!sprite || sprite->overlay().empty()) continue;
            ++plain;
            EXPECT_EQ(sprite->overlayVisible(), shown);
        }
        EXPECT_GT(plain, 10);
    }
}

}  // namespace
}  // namespace field
