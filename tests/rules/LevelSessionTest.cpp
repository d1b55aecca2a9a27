// The level in play as plain data: a session begun from a level's settings, then moves, score,
// stars, goal and verdict changed the way a play changes them.

#include <gtest/gtest.h>

#include <vector>

#include "field/LevelSession.h"
#include "rules/GridPicture.h"

namespace field {
namespace {

// The shipped table's first entries: empty, the six plain colours, random, steel, the six animals.
std::vector<ItemKind> items() {
    std::vector<ItemKind> t(1);
    for (ItemColor c : kPlainColors) t.push_back({.color = c});
    t.push_back({.color = ItemColor::random});
    t.push_back({.color = ItemColor::Unbreakable});
    for (ItemColor c : kPlainColors) t.push_back({.color = c, .itemType = ItemTypes::Cub});
    return t;
}

LevelSettings settingsOf(TargetType goal, std::vector<int> firstRows) {
    LevelSettings s;
    s.goal = goal;
    s.limit = 3;
    s.stars = {100, 200, 300};
    s.codes = std::move(firstRows);
    s.codes.resize(770);
    for (int v : s.codes)
        if (v >= 9 && v <= 14) ++s.cubCount;
    return s;
}

TEST(LevelSession, BeginsWithTheBuildersGridAndTheGoalAtLoad) {
    struct Case {
        TargetType goal;
        std::vector<std::string> picture;
        int count, total;
    };
    const std::vector<int> codes = {3, 0, 9, 0, 8, 0, 0, 0, 0, 0, 1, 10};
    for (const Case& c : {Case{TargetType::Top, {"r . B . s . . . . . b", "G"}, 7, 6},
                          Case{TargetType::RescuePets, {"r . B . s . . . . . b", "G"}, 0, 2},
                          Case{TargetType::Round, {"", "", "", "", "", "", "r . B . s . . . . . b", "G"}, 0, 1}}) {
        const LevelSession s = LevelSession::begin(settingsOf(c.goal, codes), {{0, ItemColor::RED}}, items());
        EXPECT_EQ(testing::pictureOf(s.grid), c.picture);
        EXPECT_EQ(s.goal.count, c.count);
        EXPECT_EQ(s.goal.total, c.total);
        EXPECT_EQ(s.movesLeft, 3);
        EXPECT_EQ(s.state, util::GameState::WaitForPopup);
        EXPECT_EQ(s.palette.at(0), ItemColor::RED);
    }
    // On a Top level the first row's balls are goal balls; elsewhere only the animals are.
    const LevelSession top = LevelSession::begin(settingsOf(TargetType::Top, codes), {}, items());
    EXPECT_TRUE(top.grid.at({0, 0})->isTarget);
    const LevelSession rescue = LevelSession::begin(settingsOf(TargetType::RescuePets, codes), {}, items());
    EXPECT_FALSE(rescue.grid.at({0, 0})->isTarget);
    EXPECT_TRUE(rescue.grid.at({0, 2})->isTarget);
}

TEST(LevelSession, APlayRunsOutOfMovesOrIsWon) {
    LevelSession s = LevelSession::begin(settingsOf(TargetType::RescuePets, {9, 0, 10}), {}, items());
    s.state = util::GameState::Playing;
    for (int i = 0; i < 5; ++i) s.spendMove();
    EXPECT_EQ(s.movesLeft, 0);
    EXPECT_EQ(s.verdict(false, false), rules::Verdict::OutOfMoves);
    EXPECT_EQ(s.verdict(true, false), rules::Verdict::None);
    s.addMoves(5);
    EXPECT_EQ(s.verdict(false, false), rules::Verdict::None);

    // Both animals rescued, but no star yet: not won, and a rescue still counts.
    s.ballLeft({0, 0});
    s.ballLeft({0, 2});
    EXPECT_EQ(s.goal.count, 2);
    EXPECT_FALSE(s.levelComplete());
    s.addScore(150);
    EXPECT_EQ(s.stars, 0);  // counted with the next frame
    s.refreshStars();
    EXPECT_EQ(s.stars, 1);
    EXPECT_FLOAT_EQ(s.progress(), 0.5f);
    EXPECT_EQ(s.verdict(false, false), rules::Verdict::Win);
    s.addScore(-150);
    s.refreshStars();
    EXPECT_EQ(s.stars, 1);  // never taken back
}

TEST(LevelSession, TheFieldStateCountsOnlyWhilePlaying) {
    LevelSession s = LevelSession::begin(settingsOf(TargetType::Top, std::vector<int>(11, 1)), {}, items());
    for (int c = 0; c < 11; ++c) s.grid.clear({0, c});
    s.countFieldState();
    EXPECT_EQ(s.goal.count, 0);
    s.state = util::GameState::Playing;
    s.countFieldState();
    EXPECT_EQ(s.goal.count, 6);
}

TEST(LevelSession, BoostsAreKeptByKind) {
    LevelSession s;
    s.setBoost(BoostType::AimBoost, true);
    EXPECT_TRUE(s.boost(BoostType::AimBoost));
    EXPECT_FALSE(s.boost(BoostType::MoreBall));
}

}  // namespace
}  // namespace field
