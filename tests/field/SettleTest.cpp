// A shot's settle hands the field back (Playing) only once every removal and power-up effect under
// way has run out: a burn that starts late in the settle (a triple shot's side ball seats after the
// others) still ends before the next move, or the last move, is judged; and the field it leaves is
// judged by the balls resting on it.

#include <gtest/gtest.h>

#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/World.h"
#include "field/Ball.h"
#include "field/ShotFixture.h"
#include "field/mainscript.h"
#include "flow/GameEvent.h"

namespace field {
namespace {

using flow::GameState;
using SettleTest = testing::ShotFixture;

TEST_F(SettleTest, WaitsForABurnThatStartedLateToRemoveAllItBurnt) {
    play("MODE 2\nSIZE 11/70\nLIMIT 0/30\nSTARS 100/200/300\n" +
         testing::gridRows(5, [](int r, int c) { return r == 0 && c == 0 ? 9 : 1 + (r + c) % 3; }));
    mainscript& ms = *mainscript::Instance();
    flow::GameEvent::setGameStatus(GameState::BlockedGame);
    ms.SeekAndDestroyAloneBall();
    engine_.runFrames(34);  // the settle's first wait is nearly over
    ASSERT_EQ(flow::GameEvent::GameStatus(), GameState::BlockedGame);

    std::vector<engine::Handle<Ball>> burnt;
    for (auto [r, c] : {std::pair{3, 5}, {3, 4}, {3, 6}, {2, 5}, {4, 5}})
        if (Ball* b = ballAt(r, c)) burnt.emplace_back(b);
    ASSERT_EQ(burnt.size(), 5u);
    ms.DestroyAround(burnt.front().get(), 1, {});

    ASSERT_TRUE(engine_.runUntil([] { return flow::GameEvent::GameStatus() == GameState::Playing; }, 10));
    for (const auto& h : burnt) EXPECT_TRUE(!h || h->Destroyed()) << "still on the field when play resumed";
}

TEST_F(SettleTest, AFiredBallStoppedAwayFromTheFieldIsNoPartOfIt) {
    // A round field cleared to its centre ball is won even with a triple shot's side ball stopped
    // past it, under the ball container but never seated on the field.
    play("MODE 2\nSIZE 11/70\nLIMIT 0/30\nSTARS 100/200/300\n" + testing::gridRows(1, [](int, int c) { return c == 0 ? 9 : 0; }));
    mainscript& ms = *mainscript::Instance();
    for (engine::GameObject* o : engine_.world().findAllWithTag("Ball"))
        if (o->layer() == Ball::kBallLayer) engine_.world().destroy(o);
    engine_.runFrames(2);
    ASSERT_TRUE(ms.onlyCentreBallLeft());
    Ball* stray = ms.createFirstBall({0, 5.9f, 0});
    ASSERT_NE(stray, nullptr);
    stray->launched = true;
    stray->gameObject().setParent(engine_.world().find("-Ball"), true);
    engine_.runFrames(2);
    EXPECT_TRUE(ms.onlyCentreBallLeft());
    stray->gameObject().setLayer(Ball::kBallLayer);  // once seated, it counts
    EXPECT_FALSE(ms.onlyCentreBallLeft());
}

TEST_F(SettleTest, AShotStoppedWhereNoCellIsNearIsLostAndPlayGoesOn) {
    // A ball that flew past a round field stops at the top of the screen, far from any cell.
    play("MODE 2\nSIZE 11/70\nLIMIT 0/30\nSTARS 100/200/300\n" +
         testing::gridRows(4, [](int r, int c) { return r == 0 && c == 0 ? 9 : 1 + (r + c) % 3; }));
    Ball* shot = catapultBall();
    const engine::Handle<Ball> flying(shot);
    shoot({0.5f, 2.0f});
    ASSERT_EQ(flow::GameEvent::GameStatus(), GameState::BlockedGame);
    shot->gameObject().setParent(nullptr, true);
    shot->gameObject().setPosition({0, 11, 0});
    ASSERT_TRUE(engine_.runUntil([] { return flow::GameEvent::GameStatus() == GameState::Playing; }, 10));
    EXPECT_TRUE(!flying || flying->Destroyed());
}

}  // namespace
}  // namespace field
