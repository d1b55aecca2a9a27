// The controller's launcher hold: set while balls are being removed, it ends when they are gone and
// leaves the game state as it found it, so a banner, a pause or a won level keeps its state.

#include <gtest/gtest.h>

#include "engine/World.h"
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
    mainscript& ms = *mainscript::Instance;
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

}  // namespace
}  // namespace field
