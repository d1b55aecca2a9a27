// Each power-up drawn in action on a headless display: a FIRE burn, a WATER flood, a GROW column
// and a TRIPLE shot change the field's picture while they run, and their effects are on screen.
// With GLIMMER_POWERUP_SHOTS set to a folder, the pictures are kept there as powerup-<name>.png.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

#include "content/Scenes.h"
#include "engine/GameObject.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "engine/Input.h"
#include "engine/World.h"
#include "field/Ball.h"
#include "field/FieldFixture.h"
#include "field/LevelData.h"
#include "field/Square.h"
#include "field/mainscript.h"
#include "flow/GameEvent.h"
#include "support/HeadlessScreen.h"

namespace field {
namespace {

// Eight full rows of four colours on a level with the tutorial long past.
std::string level() {
    return "MODE 0\nSIZE 11/70\nLIMIT 0/30\nSTARS 100/200/300\nPOWERUPS 1/1/1/1\n" +
           testing::gridRows(8, [](int r, int c) { return 1 + (c + 2 * (r % 2)) % 4; });
}

class PowerupScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen_.open());
        const char* keep = std::getenv("GLIMMER_POWERUP_SHOTS");
        dir_ = keep ? std::filesystem::path(keep) : std::filesystem::temp_directory_path() / ("glimmer-powerup-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        engine::Engine& eng = *screen_.engine;
        eng.prefs().setInt("OpenLevel", 12);
        eng.resources().overrideText("Levels/12", level());
        content::registerScenes(eng.world());
        eng.world().loadScene(content::kGameScene);
        eng.world().applyPendingLoad();
        ASSERT_TRUE(eng.runUntil([] { return flow::GameEvent::GameStatus() == flow::GameState::Playing; }, 10));
        // A tap on the level's banner puts it away.
        eng.input().pointerDown({0, 1});
        eng.frame();
        eng.input().pointerUp();
        eng.runFrames(60);
        ASSERT_EQ(flow::GameEvent::GameStatus(), flow::GameState::Playing);
    }
    void TearDown() override {
        if (!std::getenv("GLIMMER_POWERUP_SHOTS")) std::filesystem::remove_all(dir_);
    }

    Ball* ballAt(int row, int col) {
        for (engine::GameObject* o : screen_.engine->world().findAllWithTag("Mesh"))
            if (auto* sq = o->getComponent<Square>(); sq && sq->row == row && sq->col == col) return sq->Busy();
        return nullptr;
    }
    // Starts the effect, lets it run `seconds`, and checks the picture against the one before.
    void capture(const std::string& name, float seconds, const std::function<void()>& start) {
        engine::Engine& eng = *screen_.engine;
        eng.frame();
        const auto before = dir_ / ("powerup-" + name + "-before.png");
        ASSERT_TRUE(screen_.display.screenshot(before));
        start();
        eng.runUntil([] { return false; }, seconds);
        const auto file = dir_ / ("powerup-" + name + ".png");
        ASSERT_TRUE(screen_.display.screenshot(file));
        EXPECT_GT(testsupport::differingPixels(before, file), 540 * 960 / 50) << name;
        std::filesystem::remove(before);
    }
    int objectsNamed(const char* name) {
        int n = 0;
        for (const auto& o : screen_.engine->world().objects()) n += o->name() == name && !o->isDestroyed() ? 1 : 0;
        return n;
    }

    testsupport::HeadlessScreen screen_;
    std::filesystem::path dir_;
};

TEST_F(PowerupScreensTest, FireBurnsWithFlames) {
    Ball* b = ballAt(5, 5);
    ASSERT_NE(b, nullptr);
    b->SetPower(Powerups::FIRE);
    capture("fire", 0.3f, [b] { b->ExecutePowerup({}); });
    EXPECT_GT(objectsNamed("Flames"), 6);
}

TEST_F(PowerupScreensTest, WaterFloodsARowWithWaves) {
    Ball* b = ballAt(6, 5);
    ASSERT_NE(b, nullptr);
    b->SetPower(Powerups::WATER);
    capture("water", 0.15f, [b] { b->ExecutePowerup({}); });
    EXPECT_GT(objectsNamed("WaterSplash"), 5);
}

TEST_F(PowerupScreensTest, GrowRaisesALeafColumn) {
    Ball* b = ballAt(7, 5);
    ASSERT_NE(b, nullptr);
    b->SetPower(Powerups::GROW);
    capture("grow", 0.9f, [b] { b->ExecutePowerup({}); });
    EXPECT_GE(objectsNamed("Leaf"), 3);
}

TEST_F(PowerupScreensTest, TripleShotFliesThreeBalls) {
    mainscript::Instance()->SetPower(Powerups::TRIPLE);
    engine::Engine& eng = *screen_.engine;
    capture("triple", 0.12f, [&eng] {
        eng.input().pointerDown({0.2f, 2});
        eng.frame();
        eng.input().pointerUp();
    });
    EXPECT_EQ(mainscript::Instance()->ballsInFlight.size(), 3u);
}

}  // namespace
}  // namespace field
