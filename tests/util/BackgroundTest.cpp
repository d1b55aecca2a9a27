// The level background: the picture index every twenty levels, the component on the game scene's
// background (levels 20 and 21, and a level past the last picture), and its snapshot field.

#include <gtest/gtest.h>

#include <string>

#include "content/Scenes.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "engine/Snapshot.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "field/LevelData.h"
#include "field/mainscript.h"
#include "util/Background.h"
#include "util/ScreenSnapshot.h"

namespace util {
namespace {

TEST(BackgroundTest, IndexChangesEveryTwentyLevels) {
    struct Case {
        int level, index;
    };
    // The rows fit (level - 1) / 20 in whole numbers: 20 gives 19 / 20 = 0 and 21 gives 20 / 20 =
    // 1. The index is not capped, so 81 gives 4, and level 0 still gives 0.
    const Case cases[] = {{1, 0}, {19, 0}, {20, 0}, {21, 1}, {40, 1}, {41, 2}, {60, 2}, {61, 3}, {80, 3}, {81, 4}, {0, 0}};
    for (const Case& c : cases) EXPECT_EQ(backgroundIndex(c.level), c.index) << "level " << c.level;
}

TEST(BackgroundTest, PictureForLevelWithinTheList) {
    Background b;
    b.pictures = {"bg_a", "bg_b", "bg_c", "bg_d"};
    EXPECT_EQ(b.pictureFor(20), "bg_a");
    EXPECT_EQ(b.pictureFor(21), "bg_b");
    EXPECT_EQ(b.pictureFor(80), "bg_d");
    // Index 4 lies past a list of four, so there is no picture.
    EXPECT_FALSE(b.pictureFor(81));
    // A level this far below zero must give no picture either, not a read before the start of the
    // list.
    EXPECT_FALSE(b.pictureFor(-30));
}

// The game scene opened on `level`, with the first level's file standing in for it.
class BackgroundSceneTest : public ::testing::Test {
protected:
    // config() is static because it runs before engine_ has been constructed.
    BackgroundSceneTest() : engine_(config()) {}

    static engine::EngineConfig config() {
        engine::EngineConfig c;
        c.assetDir = GLIMMER_SOURCE_ASSETS;
        return c;
    }

    // Problems come back as text in place of a picture name, so a failed comparison shows the
    // cause. Each call loads the scene anew and replaces the objects of the call before.
    std::string backgroundAt(int level) {
        const auto text = engine_.resources().loadText("Levels/1");
        if (!text) return "no level file";
        // The level number and its text are set before the load, so that the scene opens on them.
        engine_.prefs().setInt("OpenLevel", level);
        engine_.resources().overrideText("Levels/" + std::to_string(level), *text);
        content::registerScenes(engine_.world());
        engine_.world().loadScene(content::kGameScene);
        engine_.world().applyPendingLoad();
        engine_.frame();
        const engine::GameObject* bg = engine_.world().find("Background");
        return bg ? bg->getComponent<engine::SpriteRenderer>()->art() : "no background";
    }

    engine::Engine engine_;
};

TEST_F(BackgroundSceneTest, LevelTwentyShowsTheFirstPictureAndLevelTwentyOneTheSecond) {
    EXPECT_EQ(backgroundAt(20), "bg_1");
    const Background* b = engine_.world().find("Background")->getComponent<Background>();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->pictures.size(), 4u);
    // Copied, because the next backgroundAt() call replaces the scene that b points into.
    const std::string second = b->pictures[1];
    EXPECT_NE(second, "bg_1");
    EXPECT_EQ(backgroundAt(21), second);
    EXPECT_EQ(backgroundAt(61), "bg_4");
}

TEST_F(BackgroundSceneTest, LevelPastTheLastPictureKeepsTheScenePicture) {
    EXPECT_EQ(backgroundAt(81), "bg_1");
}

TEST_F(BackgroundSceneTest, SnapshotNamesThePictureShowing) {
    engine::Snapshot snapshot;
    // The fields are added before any scene is loaded; build() reads the world as it is at that
    // later moment. Level 45 gives 44 / 20 = 2, the third picture.
    addScreenSnapshotFields(snapshot, engine_.world());
    backgroundAt(45);
    EXPECT_EQ(snapshot.build()["background"], "bg_3");
}

}  // namespace
}  // namespace util
