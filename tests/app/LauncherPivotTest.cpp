// The keyboard and gamepad aim turns around the catapult: the game scene reports where it is, and
// the angle limits keep the virtual aim point above the fire line for any reach.

#include <gtest/gtest.h>

#include <cmath>

#include "content/GameScene.h"
#include "content/Scenes.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PointerDevices.h"
#include "engine/PreferenceStore.h"
#include "engine/World.h"
#include "field/LevelData.h"

namespace {

// The scene test needs the real assets from the source tree; the fixed seed makes its runs repeat.
engine::EngineConfig config() {
    engine::EngineConfig c;
    c.assetDir = GLIMMER_SOURCE_ASSETS;
    c.seed = 3;
    return c;
}

// Tries low, shifted and high pivots with short and long reaches. The tightest case is pivot y -5
// with reach 3: the aim point must rise 2.5, so the sine must exceed 2.5 / 3 = 0.833 and the lower
// limit must lie above about 56.4 degrees.
TEST(LauncherPivot, AimPointAtEitherLimitStaysAboveTheFireLine) {
    constexpr float kFireLine = -2.5f;
    const engine::Vec2 pivots[] = {{0, -4.45f}, {0.5f, -5.0f}, {0, -3.0f}};
    for (const engine::Vec2 pivot : pivots) {
        for (const float reach : {3.0f, 6.0f, 10.0f}) {
            const content::AimAngles limits = content::launcherAimAngles(pivot, reach);
            EXPECT_LT(limits.min, 90.0f);
            // The two limits mirror each other around straight up, 90 degrees, so left and right
            // aim reach equally far.
            EXPECT_NEAR(limits.min + limits.max, 180.0f, 1e-4f);
            for (const float angle : {limits.min, limits.max}) {
                const float y = pivot.y + reach * std::sin(angle * 3.14159265f / 180.0f);
                EXPECT_GT(y, kFireLine) << pivot.y << " " << reach << " " << angle;
            }
        }
    }
}

TEST(LauncherPivot, GameSceneReportsItsCatapult) {
    engine::Engine eng(config());
    // Without a game scene there is no catapult, and the answer is an empty optional rather than a
    // default point.
    EXPECT_FALSE(content::launcherPivot(eng.world()).has_value());
    eng.prefs().setInt("OpenLevel", 1);
    content::registerScenes(eng.world());
    eng.world().loadScene("game");
    // loadScene only requests the scene; this call carries the load out, and the frame after it
    // runs the new objects once before the pivot is read.
    eng.world().applyPendingLoad();
    eng.frame();
    const auto pivot = content::launcherPivot(eng.world());
    ASSERT_TRUE(pivot.has_value());
    const engine::GameObject* catapult = eng.world().find("boxCatapult");
    ASSERT_NE(catapult, nullptr);
    EXPECT_EQ(*pivot, catapult->position().xy());
}

}  // namespace
