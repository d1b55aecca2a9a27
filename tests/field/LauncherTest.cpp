// The launcher and the aim line in a built game scene: the queue of launcher balls, the aim line's
// bounce off the side walls (a mirror image on the right, 10 degrees further on the left), the cell
// a line reaching the top edge reserves, and the line hiding on release or below the fire line.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "field/Ball.h"
#include "field/ColorManager.h"
#include "field/DrawLine.h"
#include "field/LevelData.h"
#include "field/Square.h"
#include "field/creatorBall.h"
#include "field/LevelSessionHolder.h"
#include "field/mainscript.h"
#include "flow/GameEvent.h"
#include "field/FieldFixture.h"

namespace field {
namespace {

using engine::Vec2;

engine::EngineConfig config() {
    engine::EngineConfig c;
    c.assetDir = GLIMMER_SOURCE_ASSETS;
    c.seed = 11;
    return c;
}

// A rescue level of `rows` rows; `code(r, c)` gives each cell's grid code (0: empty).
template <class Code>
std::string level(int limit, int rows, Code code) {
    return "MODE 2\nSIZE 11/70\nLIMIT 0/" + std::to_string(limit) + "\nSTARS 100/200/300\n" +
           testing::gridRows(rows, code);
}

// Four full rows of three colours with one pet to rescue.
int fullRows(int r, int c) { return r == 0 && c == 0 ? 9 : 1 + (r + c) % 3; }
// The same with the middle columns left open, so a line straight up reaches the top edge.
int openMiddle(int r, int c) { return c >= 3 && c <= 7 ? 0 : fullRows(r, c); }

class LauncherTest : public ::testing::Test {
protected:
    void play(const std::string& text) {
        testing::openLevelText(engine_, text);
        ASSERT_TRUE(engine_.runUntil([] { return flow::GameEvent::GameStatus() == flow::GameState::Playing; }, 10));
        // The next ball moves into the catapult and becomes ready.
        engine_.runFrames(40);
        ASSERT_NE(DrawLine::Instance(), nullptr);
        ASSERT_NE(mainscript::Instance(), nullptr);
    }

    Square* cell(const char* name) { return engine_.world().find(name)->getComponent<Square>(); }
    Vec2 launcher() const { return DrawLine::Instance()->waypoints[0]; }
    // Presses the pointer at `at` and keeps it there for a few frames.
    void holdAt(Vec2 at) {
        engine_.input().pointerDown(at);
        engine_.runFrames(3);
    }
    void moveTo(Vec2 at) {
        engine_.input().pointerMove(at);
        engine_.runFrames(3);
    }

    engine::Engine engine_{config()};
};

TEST_F(LauncherTest, CatapultHoldsAReadyBallOfAColourInPlayAndTheNextBallWaits) {
    play(level(30, 4, fullRows));
    Square* catapult = cell("boxCatapult");
    Ball* ready = catapult->Busy();
    ASSERT_NE(ready, nullptr);
    EXPECT_TRUE(ready->newBall);
    EXPECT_EQ(mainscript::Instance()->lauchingBall.get(), ready);
    EXPECT_NEAR(engine::distance(ready->gameObject().position(), catapult->gameObject().position()), 0.0f, 1e-3f);
    bool present = false;
    for (const auto& entry : mainscript::colorsDict()) present = present || entry.second == ready->color();
    EXPECT_TRUE(present);
    ASSERT_NE(cell("boxSecond")->Busy(), nullptr);
    EXPECT_NE(cell("boxSecond")->Busy(), ready);
    // Without the extra-ball boost the third cell stays empty.
    EXPECT_EQ(cell("boxFirst")->Busy(), nullptr);
}

TEST_F(LauncherTest, LauncherBallsOfANewLevelTakeOnlyItsColoursWhateverTheLastLevelLeft) {
    // The last level ends with orange in play.
    play(level(30, 4, [](int r, int c) { return r == 0 && c == 0 ? 9 : 6; }));
    const auto& last = mainscript::colorsDict();
    ASSERT_TRUE(std::any_of(last.begin(), last.end(), [](const auto& e) { return e.second == ItemColor::ORANGE; }));
    play(level(30, 4, fullRows));  // blue, green and red
    for (const char* name : {"boxCatapult", "boxSecond"}) {
        Ball* b = cell(name)->Busy();
        ASSERT_NE(b, nullptr) << name;
        EXPECT_NE(b->color(), ItemColor::ORANGE) << name;
    }
}

TEST_F(LauncherTest, NextBallCellStaysEmptyWithOneMoveLeft) {
    struct Case {
        int moves;
        bool nextBall;
    };
    for (const Case c : {Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(c.moves);
        play(level(c.moves, 4, fullRows));
        EXPECT_EQ(cell("boxSecond")->Busy() != nullptr, c.nextBall);
        engine_.runFrames(30);
        EXPECT_EQ(cell("boxSecond")->Busy() != nullptr, c.nextBall);
    }
}

TEST_F(LauncherTest, BallWhoseColourLeftTheFieldTakesOneInPlay) {
    play(level(30, 4, fullRows));
    Ball* ready = cell("boxCatapult")->Busy();
    ASSERT_NE(ready, nullptr);
    auto* recolour = ready->getComponent<ColorManager>();
    ASSERT_NE(recolour, nullptr);
    auto inPlay = [](ItemColor c) {
        for (const auto& entry : mainscript::colorsDict())
            if (entry.second == c) return true;
        return false;
    };
    mainscript::Instance()->GetColorsInGame();
    ItemColor absent = ItemColor::random;
    for (ItemColor c : {ItemColor::BLUE, ItemColor::GREEN, ItemColor::RED, ItemColor::VIOLET, ItemColor::YELLOW, ItemColor::ORANGE})
        if (!inPlay(c)) absent = c;
    ASSERT_NE(absent, ItemColor::random);
    recolour->SetColor(absent);
    EXPECT_EQ(ready->color(), absent);
    EXPECT_EQ(ready->ItemKind->itemType, ItemTypes::Simple);
    mainscript::Instance()->SetColorsForNewBall();
    EXPECT_TRUE(inPlay(ready->color()));
    EXPECT_EQ(recolour->BallType, static_cast<int>(ready->color()));
}

TEST_F(LauncherTest, ParentlessBallFallenOffTheScreenIsRemoved) {
    play(level(30, 4, fullRows));
    struct Case {
        float y;
        bool parent;
        bool removed;
    };
    const int scoreBefore = mainscript::Score();
    for (const Case c : {Case{-16.0f, false, true}, Case{-20.0f, false, true}, Case{-15.9f, false, false},
                         Case{-17.0f, true, false}}) {
        Ball* b = mainscript::Instance()->createFirstBall({0, 0, 0});
        ASSERT_NE(b, nullptr);
        engine::GameObject* o = &b->gameObject();
        if (!c.parent) o->setParent(nullptr, true);
        ASSERT_EQ(o->parent() != nullptr, c.parent);
        o->setPosition({1, c.y, 0});
        const engine::Handle<engine::GameObject> h(o);
        engine_.runFrames(2);
        EXPECT_EQ(!h || h->isDestroyed(), c.removed) << c.y << " " << c.parent;
        if (h && !h->isDestroyed()) engine_.world().destroy(h.get());
        engine_.runFrames(1);
    }
    EXPECT_EQ(mainscript::Score(), scoreBefore);
}

TEST_F(LauncherTest, BallsFallingOntoTheLauncherLeaveItsBallsInTheirCells) {
    // A big drop rains balls through the launcher; one knocked out of its cell would leave the last
    // move without a ball.
    play(level(30, 4, fullRows));
    for (const char* name : {"boxCatapult", "boxSecond"}) {
        SCOPED_TRACE(name);
        Square* launcherCell = cell(name);
        Ball* waiting = launcherCell->Busy();
        ASSERT_NE(waiting, nullptr);
        const engine::Vec3 at = launcherCell->gameObject().position();
        const engine::Vec3 restsAt = waiting->gameObject().position();
        for (float dx : {-0.2f, 0.0f, 0.2f}) {
            Ball* falling = engine_.world().find("-Ball")->children().front()->getComponent<Ball>();
            falling->gameObject().setPosition(at + engine::Vec3{dx, 1.2f, 0});
            falling->StartFall();
        }
        engine_.runFrames(60);
        EXPECT_EQ(launcherCell->Busy(), waiting);
        EXPECT_NEAR(engine::distance(waiting->gameObject().position(), restsAt), 0, 1e-3f);
    }
}

TEST_F(LauncherTest, AFallingBallPassesTheBallsStillOnTheField) {
    // A ball that lost its hold above balls that kept theirs: caught on them, it would never finish
    // falling, and the launcher hold would wait for it for good.
    play(level(30, 4, fullRows));
    Ball* top = nullptr;
    for (engine::GameObject* o : engine_.world().findAllWithTag("Mesh"))
        if (auto* sq = o->getComponent<Square>(); sq && sq->row == 0 && sq->col == 5) top = sq->Busy();
    ASSERT_NE(top, nullptr);
    const engine::Handle<Ball> falling(top);
    const float startY = top->gameObject().position().y;
    top->StartFall();
    engine_.runFrames(60);
    ASSERT_TRUE(falling);
    EXPECT_LT(falling->gameObject().position().y, startY - 4 * 0.58f) << "below the field's four rows";
}

TEST_F(LauncherTest, SwapExchangesTheCatapultAndTheNextBall) {
    play(level(30, 4, fullRows));
    Ball* current = cell("boxCatapult")->Busy();
    Ball* next = cell("boxSecond")->Busy();
    ASSERT_TRUE(current && next);
    mainscript::Instance()->ChangeBoost();
    EXPECT_TRUE(Square::waitForAnim());
    // A second press while the balls move is refused.
    mainscript::Instance()->ChangeBoost();
    EXPECT_EQ(cell("boxCatapult")->Busy(), next);
    EXPECT_EQ(cell("boxSecond")->Busy(), current);
    engine_.runFrames(40);
    EXPECT_FALSE(Square::waitForAnim());
    EXPECT_FALSE(mainscript::Instance()->isAnimStarted);
    EXPECT_TRUE(next->newBall);
    EXPECT_EQ(mainscript::Instance()->lauchingBall.get(), next);
    EXPECT_NEAR(engine::distance(next->gameObject().position(), cell("boxCatapult")->gameObject().position()), 0, 1e-3f);
    EXPECT_NEAR(engine::distance(current->gameObject().position(), cell("boxSecond")->gameObject().position()), 0, 1e-3f);
    // A power-up ball in the catapult is not swapped away.
    next->powerUp = Powerups::FIRE;
    mainscript::Instance()->ChangeBoost();
    EXPECT_EQ(cell("boxCatapult")->Busy(), next);
    next->powerUp = Powerups::NONE;
}

TEST_F(LauncherTest, PressOnTheSwapButtonSwaps) {
    play(level(30, 4, fullRows));
    Ball* current = cell("boxCatapult")->Busy();
    Ball* next = cell("boxSecond")->Busy();
    ASSERT_TRUE(current && next);
    engine_.input().pointerDown(engine_.world().find("Change")->position().xy());
    engine_.runFrames(2);
    engine_.input().pointerUp();
    engine_.runFrames(30);
    EXPECT_EQ(cell("boxCatapult")->Busy(), next);
    EXPECT_EQ(cell("boxSecond")->Busy(), current);
    // The press lay below the fire line: no aim line.
    EXPECT_FALSE(DrawLine::Instance()->shown(0));
}

TEST_F(LauncherTest, TripleBallShowsThreeLinesAimedBesideThePointer) {
    play(level(30, 4, fullRows));
    Ball* ready = cell("boxCatapult")->Busy();
    ASSERT_NE(ready, nullptr);
    holdAt({0, 0});
    EXPECT_TRUE(DrawLine::Instance()->shown(0));
    EXPECT_FALSE(DrawLine::Instance()->shown(1));
    ready->powerUp = Powerups::TRIPLE;
    moveTo({0, 0.01f});
    for (int num = 0; num < 3; ++num) {
        SCOPED_TRACE(num);
        EXPECT_TRUE(DrawLine::Instance()->shown(num));
    }
    // With the pointer straight above the launcher the side lines lean 1.5 to either side and
    // reach balls on their own side.
    const Ball* rightTarget = mainscript::Instance()->BallOnLine[1].get();
    const Ball* leftTarget = mainscript::Instance()->BallOnLine[2].get();
    ASSERT_TRUE(rightTarget && leftTarget);
    EXPECT_GT(rightTarget->gameObject().position().x, 0.5f);
    EXPECT_LT(leftTarget->gameObject().position().x, -0.5f);
    ready->powerUp = Powerups::NONE;
}

TEST_F(LauncherTest, LineBouncesOffTheSideWalls) {
    // Aimed along (+-0.6, 0.8): the right wall mirrors the line, the left wall turns the mirror
    // image a further 10 degrees clockwise once the line has ended on the left.
    struct Case {
        float side;
        float addAngle;
        Vec2 outgoing;
    };
    const float turned = (36.8699f + 10.0f) * 3.14159265f / 180.0f;
    for (const Case c : {Case{1, 180, {-0.6f, 0.8f}}, Case{-1, 10, {std::sin(turned), std::cos(turned)}}}) {
        SCOPED_TRACE(c.side);
        play(level(30, 4, fullRows));
        const Vec2 aim = launcher() + Vec2{0.6f * c.side, 0.8f} * 5.0f;
        holdAt(aim);
        moveTo(aim + Vec2{0, 0.001f});  // the dots follow the computation once the pointer moves
        DrawLine& line = *DrawLine::Instance();
        EXPECT_TRUE(line.shown(0));
        EXPECT_FLOAT_EQ(line.addAngle, c.addAngle);
        const Vec2 hit = mainscript::Instance()->collidingPoints[0];
        EXPECT_NEAR(std::fabs(hit.x), 3.82f, 0.02f);
        EXPECT_NEAR(hit.y, launcher().y + 3.82f * 0.8f / 0.6f, 0.02f);
        EXPECT_NEAR(DrawLine::Instance()->waypoints[1].x, hit.x, 1e-3f);
        const Vec2 out = line.reflectedDirection(0);
        EXPECT_NEAR(out.x, c.outgoing.x, 2e-3f);
        EXPECT_NEAR(out.y, c.outgoing.y, 2e-3f);
        // The reflected line reaches the rows above: that ball is the shot's target, via the wall.
        EXPECT_TRUE(mainscript::Instance()->touchTheBorder[0]);
        EXPECT_NE(mainscript::Instance()->BallOnLine[0].get(), nullptr);
        const std::vector<Vec2> bounce = line.bouncePath(0);
        ASSERT_GE(bounce.size(), 2u);
        const Vec2 shown = (bounce.back() - bounce.front()).normalized();
        EXPECT_NEAR(shown.x, c.outgoing.x, 2e-3f);
        EXPECT_NEAR(shown.y, c.outgoing.y, 2e-3f);
        engine_.input().pointerUp();
        engine_.runFrames(2);
        EXPECT_FALSE(line.shown(0));
    }
}

TEST_F(LauncherTest, LineToABallEndsThereWithoutABounce) {
    play(level(30, 4, fullRows));
    holdAt(launcher() + Vec2{0, 6});
    EXPECT_TRUE(DrawLine::Instance()->shown(0));
    Ball* target = mainscript::Instance()->BallOnLine[0].get();
    ASSERT_NE(target, nullptr);
    EXPECT_FALSE(mainscript::Instance()->touchTheBorder[0]);
    EXPECT_EQ(mainscript::Instance()->reverseMesh[0], nullptr);
    EXPECT_NEAR(DrawLine::Instance()->waypoints[1].x, 0.0f, 1e-3f);
    EXPECT_LT(std::fabs(DrawLine::Instance()->waypoints[1].y - target->gameObject().position().y), 0.5f);
    EXPECT_TRUE(DrawLine::Instance()->bouncePath(0).empty());
}

TEST_F(LauncherTest, LineReachingTheTopEdgeReservesTheHighestFreeCellOnIt) {
    play(level(30, 4, openMiddle));
    holdAt(launcher() + Vec2{0, 6});
    // The line ended on the top edge.
    EXPECT_GT(mainscript::Instance()->collidingPoints[0].y, 4.0f);
    EXPECT_NEAR(DrawLine::Instance()->waypoints[1].y, mainscript::Instance()->collidingPoints[0].y, 1e-3f);
    EXPECT_EQ(mainscript::Instance()->BallOnLine[0].get(), nullptr);
    const Square* reserved = mainscript::Instance()->reverseMesh[0];
    ASSERT_NE(reserved, nullptr);
    EXPECT_EQ(reserved->Busy(), nullptr);
    // No free cell straight above the launcher lies higher than the reserved one.
    float highest = -1e9f;
    for (engine::GameObject* o : engine_.world().findAllWithTag("Mesh")) {
        const Square* sq = o->getComponent<Square>();
        if (!sq || sq->Busy() || std::fabs(o->position().x - launcher().x) >= 0.5f) continue;
        highest = std::max(highest, o->position().y);
    }
    EXPECT_NEAR(reserved->gameObject().position().y, highest, 1e-3f);
    EXPECT_EQ(reserved->row, 0);
}

TEST_F(LauncherTest, LineReachingTheTopEdgeOfARoundLevelReservesNothing) {
    // A round field with its middle open: the line meets the top edge but takes no cell.
    std::string text = "MODE 1\nSIZE 11/70\nLIMIT 0/30\nSTARS 100/200/300\n";
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 11; ++c) text += std::to_string(c >= 3 && c <= 7 ? 0 : 1 + c % 3) + (c < 10 ? " " : "\n");
    play(text);
    holdAt(launcher() + Vec2{0, 6});
    // The line ended on the top edge.
    EXPECT_GT(mainscript::Instance()->collidingPoints[0].y, 4.0f);
    EXPECT_NEAR(DrawLine::Instance()->waypoints[1].y, mainscript::Instance()->collidingPoints[0].y, 1e-3f);
    EXPECT_EQ(mainscript::Instance()->BallOnLine[0].get(), nullptr);
    EXPECT_EQ(mainscript::Instance()->reverseMesh[0], nullptr);
    EXPECT_TRUE(DrawLine::Instance()->shown(0));
}

TEST_F(LauncherTest, NoLineBelowTheFireLineOrWhileControlIsStopped) {
    play(level(30, 4, fullRows));
    holdAt({1.0f, -2.6f});
    EXPECT_FALSE(DrawLine::Instance()->shown(0));
    moveTo({1.0f, 0.0f});
    EXPECT_TRUE(DrawLine::Instance()->shown(0));
    moveTo({1.0f, -3.0f});
    EXPECT_FALSE(DrawLine::Instance()->shown(0));
    engine_.input().pointerUp();
    engine_.runFrames(2);
    mainscript::setStopControl(true);
    holdAt({1.0f, 0.0f});
    EXPECT_FALSE(DrawLine::Instance()->shown(0));
}

}  // namespace
}  // namespace field
