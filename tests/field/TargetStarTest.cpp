// The target-star marker of a Top level: placed during play it counts toward the goal, flies to the
// goal display and is removed, and only it: the field it scrolled with stays, ball for ball.

#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "field/LevelData.h"
#include "field/ShotFixture.h"

namespace field {
namespace {

std::size_t markers(engine::World& world) {
    std::size_t n = 0;
    for (const auto& o : world.objects()) n += o->name() == "TargetStar" && !o->isDestroyed();
    return n;
}

using TargetStarTest = testing::ShotFixture;

TEST_F(TargetStarTest, AMarkerPlacedInPlayFliesAwayAndLeavesTheFieldWhole) {
    // Row 0 full (no marker at the start), four rows of blue.
    play("MODE 0\nSIZE 11/70\nLIMIT 0/30\nSTARS 100/200/300\n" + testing::gridRows(4, [](int, int) { return 1; }));
    engine::World& world = engine_.world();
    const std::size_t balls = world.findAllWithTag("Ball").size();
    const int count = LevelData::GetTargetCount();
    ASSERT_EQ(markers(world), 0u);

    world.instantiate("Prefabs/TargetStar", ballAt(0, 4)->gameObject().position(), 0);
    engine_.runFrames(4 * 60);  // the slowest flight takes 2.5 s

    EXPECT_EQ(LevelData::GetTargetCount(), count + 1);
    EXPECT_EQ(markers(world), 0u);
    engine::GameObject* field = world.find("-Meshes");
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(field->isDestroyed());
    EXPECT_EQ(world.findAllWithTag("Ball").size(), balls);
}

}  // namespace
}  // namespace field
