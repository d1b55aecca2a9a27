// The controller's launcher hold: set while balls are being removed, it ends when they are gone
// (also when a removal only opened an ice or cloud ball, or came outside a removal list), so a
// level out of moves is lost; and it leaves the game state as it found it, so a banner, a pause or
// a won level keeps its state.

#include <gtest/gtest.h>

#include "engine/World.h"
#include "field/LevelData.h"
#include "field/Ball.h"
#include "field/ShotFixture.h"
#include "field/mainscript.h"
#include "flow/GameEvent.h"

namespace field {
namespace {

using flow::GameState;
using LauncherHoldTest = testing::ShotFixture;

TEST_F(LauncherHoldTest, EndsWithoutChangingTheStateThatCameMeanwhile) {
    play("MODE 2\nSIZE 11/70\nLIMIT 0/30\nSTARS 100/200/300\n" +
         testing::gridRows(4, [](int r, int c) { return r == 0 && c == 0 ? 9 : 1 + (r + c) % 3; }));
    mainscript& ms = *mainscript::Instance();
    int col = 2;
    for (GameState meanwhile : {GameState::Pause, GameState::WinMenu, GameState::Playing}) {
        SCOPED_TRACE(flow::gameStateName(meanwhile));
        Ball* removed = ballAt(3, col++);
        ASSERT_NE(removed, nullptr);
        ms.destroyingBalls.emplace_back(removed);
        ms.BlockGame(removed->color());
        ASSERT_TRUE(ms.block);
        flow::GameEvent::setGameStatus(meanwhile);
        engine_.world().destroy(&removed->gameObject());
        engine_.runFrames(5);
        EXPECT_FALSE(ms.block);
        EXPECT_FALSE(ms.blockCheckStarted);
        EXPECT_EQ(flow::GameEvent::GameStatus(), meanwhile);
    }
}

constexpr int kIce = 19, kCloud = 27;

// Four rows of plain balls with an ice ball and a cloud ball in the bottom row.
std::string levelWithShells() {
    return "MODE 2\nSIZE 11/70\nLIMIT 0/30\nSTARS 100/200/300\n" + testing::gridRows(4, [](int r, int c) {
               if (r == 0 && c == 0) return 9;
               if (r == 3 && c == 4) return kIce;
               if (r == 3 && c == 6) return kCloud;
               return 1 + (r + c) % 3;
           });
}

TEST_F(LauncherHoldTest, EndsWhenTheRemovalOnlyOpenedShellsAndTheLevelOutOfMovesIsLost) {
    play(levelWithShells());
    mainscript& ms = *mainscript::Instance();
    Ball* ice = ballAt(3, 4);
    Ball* cloud = ballAt(3, 6);
    Ball* plain = ballAt(3, 8);
    ASSERT_TRUE(ice && cloud && plain);
    ms.destroyBallsArray({ice, cloud, plain}, 0, false, {});
    engine_.runFrames(30);
    EXPECT_TRUE(ballAt(3, 4) && ballAt(3, 6)) << "the shells open and stay";
    EXPECT_TRUE(ms.destroyingBalls.empty());
    EXPECT_FALSE(ms.block);
    LevelData::setLimitAmount(0);
    engine_.runFrames(2);
    EXPECT_EQ(flow::GameEvent::GameStatus(), GameState::OutOfMoves);
}

TEST_F(LauncherHoldTest, ABallRemovedOutsideARemovalListHoldsOnlyUntilItIsGone) {
    play(levelWithShells());
    mainscript& ms = *mainscript::Instance();
    ASSERT_TRUE(ms.destroyingBalls.empty());
    ASSERT_FALSE(ms.blockCheckStarted);
    ballAt(3, 8)->destroy(false, nullptr, {});
    EXPECT_TRUE(ms.block);
    engine_.runFrames(30);
    EXPECT_FALSE(ms.block);
    LevelData::setLimitAmount(0);
    engine_.runFrames(2);
    EXPECT_EQ(flow::GameEvent::GameStatus(), GameState::OutOfMoves);
}

}  // namespace
}  // namespace field
