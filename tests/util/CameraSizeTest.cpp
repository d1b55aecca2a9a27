// Fitting the camera to the screen: the rounded ratio, both size tables, the component in the map,
// the game and another scene, a window resized to a listed and then to an unlisted ratio, and the
// snapshot's `camera` field.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Snapshot.h"
#include "engine/World.h"
#include "util/CameraSize.h"
#include "util/ScreenSnapshot.h"

namespace util {
namespace {

using engine::Vec2;

struct RatioCase {
    float width, height, ratio;
};

TEST(CameraSizeTest, RatioIsRoundedToTwoDecimalsInSinglePrecision) {
    // The ratio is height over width: 1920 / 1080 = 1.777..., rounded to 1.78. The comparison is
    // exact, because the size tables are looked up with the same float values.
    const RatioCase cases[] = {
        {1080, 1920, 1.78f}, {1080, 2160, 2.0f}, {1080, 2340, 2.17f}, {768, 1024, 1.33f}, {1080, 2220, 2.06f},
        {800, 1280, 1.6f},   {1000, 1700, 1.7f}, {10000, 17777, 1.78f}, {480, 600, 1.25f}, {100, 100, 1.0f},
    };
    for (const RatioCase& c : cases) EXPECT_EQ(screenRatio(c.width, c.height), c.ratio) << c.width << "x" << c.height;
    // A width of zero gives 0 and not a division by zero; 0 is in neither size table.
    EXPECT_EQ(screenRatio(0, 100), 0.0f);
}

TEST(CameraSizeTest, HalfwayRatiosRoundToEven) {
    // 1.125 and 1.375 are exact in binary: halves go to the even last digit.
    EXPECT_EQ(screenRatio(1000, 1125), 1.12f);
    // 137.5 goes up to the even 138, while 112.5 above goes down to 112. Rounding halves upwards
    // would give 1.13 there.
    EXPECT_EQ(screenRatio(1000, 1375), 1.38f);
}

struct SizeCase {
    float ratio;
    float map;
    // Empty where the game table has no entry and the scene keeps its own size.
    std::optional<float> game;
};

TEST(CameraSizeTest, TablesGiveTheSizeOfEachListedRatio) {
    // The map table has a size for each of these ratios, the game table only from 2.0 upwards.
    const SizeCase cases[] = {
        {1.25f, 9.5f, std::nullopt},   {1.33f, 10.16f, std::nullopt}, {1.5f, 11.46f, std::nullopt},
        {1.6f, 12.23f, std::nullopt},  {1.67f, 12.68f, std::nullopt}, {1.78f, 13.6f, std::nullopt},
        {2.0f, 15.22f, 7.68f},         {2.06f, 15.7f, 8.0f},          {2.17f, 16.45f, 8.4f},
    };
    for (const SizeCase& c : cases) {
        EXPECT_EQ(mapCameraSize(c.ratio), std::optional<float>(c.map)) << c.ratio;
        EXPECT_EQ(gameCameraSize(c.ratio), c.game) << c.ratio;
    }
    // 1.77 is next to the listed 1.78 and still finds nothing: there is no nearest match and no
    // interpolation.
    for (float unlisted : {1.0f, 1.7f, 1.77f, 2.1f, 2.5f}) {
        EXPECT_FALSE(mapCameraSize(unlisted)) << unlisted;
        EXPECT_FALSE(gameCameraSize(unlisted)) << unlisted;
    }
}

struct ScreenCase {
    float width, height;
    std::optional<float> map, game;
};

TEST(CameraSizeTest, ScreensOfCommonPhones) {
    const ScreenCase cases[] = {
        {1080, 1920, 13.6f, std::nullopt},
        {1080, 2160, 15.22f, 7.68f},
        {1080, 2340, 16.45f, 8.4f},
        {768, 1024, 10.16f, std::nullopt},
        {1000, 1700, std::nullopt, std::nullopt},
    };
    for (const ScreenCase& c : cases) {
        EXPECT_EQ(cameraSizeFor("map", c.width, c.height), c.map) << c.width << "x" << c.height;
        EXPECT_EQ(cameraSizeFor("game", c.width, c.height), c.game) << c.width << "x" << c.height;
        // The scene's name picks the table, and a scene other than the map or the game has none,
        // whatever the screen.
        EXPECT_FALSE(cameraSizeFor("showcase", c.width, c.height));
    }
}

// A scene named `scene` whose main camera starts at half-height 6.5 and carries the component.
class CameraSceneTest : public ::testing::Test {
protected:
    // This value is in neither table, so a camera left alone cannot be mistaken for a fitted one.
    static constexpr float kSceneSize = 6.5f;

    // The screen size is set before the load because the component fits the camera when it is
    // created. The pointer returned belongs to the scene just loaded, and the next call replaces
    // it.
    CameraSize* open(const std::string& scene, Vec2 screen) {
        CameraSize::overrideScreenSize(screen);
        engine_.world().registerScene(scene, [this](engine::World& w) {
            // Set on each load and before the component is added. Otherwise the size fitted in the
            // previous case would be taken for the scene's own.
            engine_.camera().halfHeight = kSceneSize;
            camera_ = w.createObject("Main Camera")->addComponent<CameraSize>();
        });
        engine_.world().loadScene(scene);
        engine_.world().applyPendingLoad();
        return camera_;
    }
    float size() { return engine_.camera().halfHeight; }

    engine::Engine engine_;
    CameraSize* camera_ = nullptr;
};

TEST_F(CameraSceneTest, MapAndGameScenesAreFittedWhenTheCameraIsCreated) {
    struct Case {
        const char* scene;
        Vec2 screen;
        float size;
    };
    const Case cases[] = {
        {"map", {1080, 1920}, 13.6f},        {"map", {1080, 2160}, 15.22f}, {"map", {1080, 2340}, 16.45f},
        {"map", {768, 1024}, 10.16f},        {"game", {1080, 1920}, kSceneSize},
        {"game", {1080, 2160}, 7.68f},       {"game", {1080, 2340}, 8.4f},  {"game", {1080, 2220}, 8.0f},
        {"showcase", {1080, 2340}, kSceneSize}, {"map", {1000, 1700}, kSceneSize},
    };
    for (const Case& c : cases) {
        open(c.scene, c.screen);
        // No frame has run since the load, so the size seen here was set at creation.
        EXPECT_EQ(size(), c.size) << c.scene << " " << c.screen.x << "x" << c.screen.y;
        // The scene's own size is remembered even when the camera was fitted to another one; a
        // later resize to an unlisted ratio needs it.
        EXPECT_EQ(camera_->sceneSize(), kSceneSize);
    }
}

TEST_F(CameraSceneTest, ResizedWindowIsFittedBeforeTheNextFrameIsDrawn) {
    open("game", {1080, 1920});
    engine_.frame();
    EXPECT_EQ(size(), kSceneSize);
    // Only the reported screen changes here. The camera follows inside frame(), where 2340 / 1080
    // gives 2.17 and so 8.4.
    CameraSize::overrideScreenSize(Vec2{1080, 2340});
    engine_.frame();
    EXPECT_EQ(size(), 8.4f);
    CameraSize::overrideScreenSize(Vec2{1080, 2160});
    engine_.frame();
    EXPECT_EQ(size(), 7.68f);
    // Back to a ratio the game table leaves alone: the scene's own size, not the last fitted one.
    CameraSize::overrideScreenSize(Vec2{1000, 1700});
    engine_.frame();
    EXPECT_EQ(size(), kSceneSize);
}

TEST_F(CameraSceneTest, SnapshotReportsTheCameraSizeAndRatio) {
    engine::Snapshot snapshot;
    addScreenSnapshotFields(snapshot, engine_.world());
    open("map", {1080, 2340});
    const engine::Json camera = snapshot.build()["camera"];
    // Compared as a double: the float 16.45 merely widened would differ from 16.45 in its later
    // digits, so the snapshot has to hold the short decimal value.
    EXPECT_EQ(camera["size"].get<double>(), 16.45);
    EXPECT_EQ(camera["ratio"].get<double>(), 2.17);
    EXPECT_FALSE(snapshot.field("background")) << "the map has no level background";
}

}  // namespace
}  // namespace util
