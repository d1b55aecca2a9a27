// Positions by camera size: the first element of the exact size wins, an unlisted size keeps the
// scene's position (also after a resize back to it), and the recording asset saves and loads lists.

#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "util/RatioPosScriptable.h"
#include "util/ResolutionAdjuster.h"

namespace util {
namespace {

using engine::Vec3;

const std::vector<RatioPosElement> kList{
    {7.68f, {1, 2, 0}},
    {8.4f, {3, 4, 0}},
    {8.4f, {9, 9, 0}},  // a second entry of one size is never used
};

TEST(ResolutionAdjusterTest, PositionForExactCameraSize) {
    struct Case {
        float size;
        std::optional<Vec3> pos;
    };
    const Case cases[] = {
        {7.68f, Vec3{1, 2, 0}}, {8.4f, Vec3{3, 4, 0}}, {8.0f, std::nullopt}, {8.40001f, std::nullopt}, {0, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = positionForCameraSize(kList, c.size);
        ASSERT_EQ(got.has_value(), c.pos.has_value()) << c.size;
        if (got) {
            EXPECT_EQ(got->x, c.pos->x);
            EXPECT_EQ(got->y, c.pos->y);
        }
    }
    EXPECT_FALSE(positionForCameraSize({}, 7.68f));
}

class AdjusterSceneTest : public ::testing::Test {
protected:
    engine::GameObject* adjusted(float cameraSize) {
        engine_.camera().halfHeight = cameraSize;
        engine::GameObject* o = engine_.world().createObject("Pot");
        o->setPosition({-2, -6, 0});
        o->addComponent<ResolutionAdjuster>()->ratioList = kList;
        engine_.frame();
        return o;
    }
    engine::Engine engine_;
};

TEST_F(AdjusterSceneTest, TakesThePositionOfTheCameraSizeWhenItStarts) {
    engine::GameObject* o = adjusted(8.4f);
    EXPECT_EQ(o->position().x, 3);
    EXPECT_EQ(o->position().y, 4);
}

TEST_F(AdjusterSceneTest, UnlistedSizeStaysInPlace) {
    // A 2.06 screen gives the game camera 8.0, which the list does not have.
    engine::GameObject* o = adjusted(8.0f);
    EXPECT_EQ(o->position().x, -2);
    EXPECT_EQ(o->position().y, -6);
}

TEST_F(AdjusterSceneTest, FollowsTheCameraWhenTheWindowIsResized) {
    engine::GameObject* o = adjusted(6.83f);
    engine_.camera().halfHeight = 7.68f;
    engine_.frame();
    EXPECT_EQ(o->position().y, 2);
    engine_.camera().halfHeight = 6.83f;
    engine_.frame();
    EXPECT_EQ(o->position().y, -6) << "back at the scene's own position";
}

TEST(RatioPosScriptableTest, SaveReplacesTheListOfANameOrAppends) {
    RatioPosScriptable storage;
    storage.Save({{}, "Pot", {{7.68f, {1, 1, 0}}}});
    storage.Save({{}, "Lamp", {{8.4f, {2, 2, 0}}}});
    storage.Save({{}, "Pot", {{8.0f, {5, 5, 0}}, {8.4f, {6, 6, 0}}}});
    ASSERT_EQ(storage.ratioList.size(), 2u);
    const RatioPos* pot = storage.Load("Pot");
    ASSERT_NE(pot, nullptr);
    ASSERT_EQ(pot->ratioList.size(), 2u);
    EXPECT_EQ(pot->ratioList[0].cameraSize, 8.0f);
    EXPECT_EQ(pot->ratioList[1].pos.x, 6);
    EXPECT_EQ(storage.Load("Lamp")->ratioList.at(0).cameraSize, 8.4f);
    EXPECT_EQ(storage.Load("Launcher"), nullptr);
}

}  // namespace
}  // namespace util
