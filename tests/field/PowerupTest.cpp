// Power-up balls in a built game scene: the FIRE burn by rings and at the grid's edge with
// Unbreakable balls surviving, the GROW column, the WATER flood of a fired ball and of one in the
// first row, a TRIPLE shot, chains, a plain ball setting off the power-up balls beside it,
// lightning, and the colour-ball boost.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/SpriteRenderer.h"
#include "field/ColorManager.h"
#include "field/ShotFixture.h"

namespace field {
namespace {

using engine::Vec2;
using Cell = std::pair<int, int>;

constexpr int kBlue = 1, kGreen = 2, kRed = 3, kViolet = 4, kYellow = 5, kUnbreakable = 8;
constexpr int kFire = 15, kGrow = 16, kWater = 17, kLight = 26;

// A Top level (no animal needed) of `rows` rows; `code(r, c)` gives each cell.
template <class Code>
std::string level(int rows, Code code) {
    return "MODE 3\nSIZE 11/70\nLIMIT 0/30\nSTARS 100/200/300\nPOWERUPS 1/1/1/1\n" + testing::gridRows(rows, code);
}

// Four colours in a pattern that leaves no three of a colour touching.
int mixed(int r, int c) {
    static constexpr int kColours[4] = {kBlue, kGreen, kRed, kViolet};
    return kColours[(c + 2 * (r % 2)) % 4];
}

class PowerupTest : public testing::ShotFixture {
protected:
    // The cells still holding a ball that is not being removed.
    std::set<Cell> occupied() {
        std::set<Cell> out;
        for (engine::GameObject* o : engine_.world().findAllWithTag("Mesh"))
            if (auto* sq = o->getComponent<Square>(); sq && sq->Busy() && !sq->Busy()->Destroyed()) out.insert({sq->row, sq->col});
        return out;
    }
    // Runs the ball's power-up as a landing would and waits for its callback.
    void runPowerup(Ball* b) {
        bool done = false;
        b->ExecutePowerup([&done] { done = true; });
        ASSERT_TRUE(engine_.runUntil([&done] { return done; }, 10));
    }
    // Cells within two neighbour steps of `centre`, from the cells' positions.
    std::set<Cell> withinTwoSteps(Cell centre) {
        const Vec2 a = squareAt(5, 5)->gameObject().position().xy();
        const Vec2 b = squareAt(5, 6)->gameObject().position().xy();
        const float step = distance(a, b);
        const Vec2 c = squareAt(centre.first, centre.second)->gameObject().position().xy();
        std::set<Cell> out;
        for (engine::GameObject* o : engine_.world().findAllWithTag("Mesh"))
            if (auto* sq = o->getComponent<Square>(); sq && sq->row >= 0 && distance(o->position().xy(), c) < 2.2f * step)
                out.insert({sq->row, sq->col});
        return out;
    }
};

TEST_F(PowerupTest, FireBurnsTwoRingsAroundItsCellFewerAtTheEdgeAndUnbreakableBallsStay) {
    struct Case {
        Cell fire;
        Cell unbreakable;
        std::size_t burnt;  // cells of the two rings that hold a breakable ball
    };
    for (const Case& c : {Case{{5, 5}, {6, 6}, 18}, Case{{0, 0}, {1, 0}, 6}}) {
        SCOPED_TRACE("fire at " + std::to_string(c.fire.first) + "," + std::to_string(c.fire.second));
        play(level(11, [&](int r, int col) { return Cell{r, col} == c.unbreakable ? kUnbreakable : mixed(r, col); }));
        const std::set<Cell> before = occupied();
        const std::set<Cell> area = withinTwoSteps(c.fire);
        Ball* fire = ballAt(c.fire.first, c.fire.second);
        fire->SetPower(Powerups::FIRE);
        runPowerup(fire);
        std::set<Cell> gone;
        for (const Cell& cell : before)
            if (!occupied().count(cell)) gone.insert(cell);
        std::set<Cell> expected = area;
        expected.erase(c.unbreakable);
        EXPECT_EQ(gone, expected);
        EXPECT_EQ(gone.size(), c.burnt);
        EXPECT_TRUE(occupied().count(c.unbreakable));
        EXPECT_TRUE(ballAt(c.unbreakable.first, c.unbreakable.second)->getComponent<engine::SpriteRenderer>()->visible());
    }
}

TEST_F(PowerupTest, GrowRemovesSevenBallsUpItsColumnAndStopsAtTheTop) {
    struct Case {
        int row;          // the grow ball's row in column 5
        int firstGone;    // the highest row the leaves reach
    };
    for (const Case& c : {Case{9, 2}, Case{3, 0}}) {
        SCOPED_TRACE("grow in row " + std::to_string(c.row));
        play(level(10, [&](int r, int col) { return r <= c.row ? mixed(r, col) : 0; }));
        Ball* grow = ballAt(c.row, 5);
        grow->SetPower(Powerups::GROW);
        const std::set<Cell> before = occupied();
        runPowerup(grow);
        for (int r = 0; r <= c.row; ++r)
            EXPECT_EQ(occupied().count({r, 5}) == 0, r >= c.firstGone) << "row " << r;
        // Nothing beside the column is touched.
        for (const Cell& cell : before)
            if (cell.second != 5) {
                EXPECT_TRUE(occupied().count(cell)) << cell.first << "," << cell.second;
            }
    }
}

TEST_F(PowerupTest, FiredWaterFloodsTheRowAboveWithItsUnbreakableBalls) {
    play(level(3, [](int r, int c) {
        if (r == 2) return c == 8 ? kUnbreakable : mixed(r, c);
        return mixed(r, c);
    }));
    Ball* below = ballAt(2, 5);
    ASSERT_NE(below, nullptr);
    mainscript::Instance()->SetPower(Powerups::WATER);
    ASSERT_EQ(catapultBall()->powerUp, Powerups::WATER);
    shoot(below->gameObject().position().xy() - Vec2{0, 0.2f});
    settle();
    const std::set<Cell> left = occupied();
    for (int c = 0; c < 11; ++c) EXPECT_FALSE(left.count({2, c})) << "row 2 col " << c;
    for (int c = 0; c < 11; ++c) EXPECT_TRUE(left.count({1, c})) << "row 1 col " << c;
}

TEST_F(PowerupTest, WaterInTheFirstRowFloodsItsOwnRow) {
    play(level(2, [](int r, int c) { return r == 0 && c == 4 ? kWater : mixed(r, c); }));
    runPowerup(ballAt(0, 4));
    engine_.runFrames(30);
    const std::set<Cell> left = occupied();
    for (int c = 0; c < 11; ++c) {
        EXPECT_FALSE(left.count({0, c})) << "row 0 col " << c;
        EXPECT_TRUE(left.count({1, c})) << "row 1 col " << c;
    }
}

TEST_F(PowerupTest, BurntPowerUpBallRunsItsOwnPowerUp) {
    // A grow ball beside the fire sends its leaves up column 6 beyond the burn's reach.
    play(level(10, [](int r, int c) {
        if (r == 8 && c == 5) return kFire;
        if (r == 8 && c == 6) return kGrow;
        return mixed(r, c);
    }));
    runPowerup(ballAt(8, 5));
    engine_.runFrames(120);
    EXPECT_FALSE(occupied().count({2, 6}));  // reached by the leaves, two rows above the burn
    EXPECT_TRUE(occupied().count({1, 5}));
}

TEST_F(PowerupTest, PlainBallSetsOffBothPowerUpBallsBesideIt) {
    play(level(3, [](int r, int c) {
        if (r == 2 && (c == 4 || c == 6)) return kGrow;
        return mixed(r, c);
    }));
    Ball* plain = ballAt(2, 5);
    Ball* left = ballAt(2, 4);
    Ball* right = ballAt(2, 6);
    mainscript::Instance()->connectNearBallsGlobal();
    int callbacks = 0;
    plain->ExecutPowerupsAround([&callbacks] { ++callbacks; });
    EXPECT_TRUE(left->executed);
    EXPECT_TRUE(right->executed);
    ASSERT_TRUE(engine_.runUntil([&callbacks] { return callbacks == 2; }, 10));
}

TEST_F(PowerupTest, TripleShotCostsOneMoveAndLandsThreeBalls) {
    play(level(4, mixed));
    mainscript::Instance()->SetPower(Powerups::TRIPLE);
    const float moves = LevelData::LimitAmount();
    int launches = 0;
    const int counter = Ball::OnThrew().addListener([&launches] { ++launches; });
    shoot({0, 2});
    settle();
    Ball::OnThrew().removeListener(counter);
    EXPECT_EQ(launches, 3);
    EXPECT_EQ(LevelData::LimitAmount(), moves - 1);
    EXPECT_LT(occupied().size(), 44u - 3u);  // each landing burnt at least its own cell's neighbours
}

TEST_F(PowerupTest, LightningBesideALandingClearsItsRow) {
    play(level(3, [](int r, int c) { return r == 1 && c == 5 ? kLight : mixed(r, c); }));
    Ball* landed = ballAt(2, 5);
    flow::GameEvent::setGameStatus(flow::GameState::BlockedGame);  // as during a shot
    landed->FindLight(landed);
    engine_.runFrames(60);
    const std::set<Cell> left = occupied();
    for (int c = 0; c < 11; ++c) EXPECT_FALSE(left.count({1, c})) << "row 1 col " << c;
    EXPECT_TRUE(left.count({0, 5}));
}

TEST_F(PowerupTest, ColourBoostBallTouchingOneBallOfAnotherColourRemovesBoth) {
    play(level(1, [](int, int c) { return c == 5 ? kYellow : 0; }));
    Ball* yellow = ballAt(0, 5);
    ASSERT_NE(yellow, nullptr);
    const engine::Handle<Ball> yellowH(yellow);
    Ball* shot = catapultBall();
    shot->getComponent<ColorManager>()->SetColor(ItemColor::BLUE);
    shot->SetBoost(BoostType::ColorBallBoost);
    const engine::Handle<Ball> shotH(shot);
    shoot(yellow->gameObject().position().xy() - Vec2{0, 0.3f});
    settle();
    engine_.runFrames(30);
    EXPECT_FALSE(yellowH);
    EXPECT_FALSE(shotH);
}

}  // namespace
}  // namespace field

namespace field {
namespace {

TEST_F(PowerupTest, PiercingBallRemovesBallsOnItsWayWhileItsLimitLasts) {
    // Column 5 full for six rows; the rest of row 0 holds the field up.
    play(level(6, [](int r, int c) { return r == 0 || c == 5 ? mixed(r, c) : 0; }));
    Ball* shot = catapultBall();
    shot->fireBall = true;
    shot->fireBallLimit = 3;  // two balls pierced, the third stops it
    std::vector<engine::Handle<Ball>> column;
    for (int r = 1; r < 6; ++r) column.emplace_back(ballAt(r, 5));
    recordRemovals();
    shoot(column.back()->gameObject().position().xy());
    settle();
    // The two lowest go; the shot sits under the third (the field may have scrolled since).
    EXPECT_FALSE(column[4]);
    EXPECT_FALSE(column[3]);
    EXPECT_TRUE(column[2] && !column[2]->Destroyed());
    EXPECT_EQ(removals_.size(), 2u);
    EXPECT_EQ(shot->fireBallLimit, 0);
}

}  // namespace
}  // namespace field

namespace field {
namespace {

TEST_F(PowerupTest, WaterBallFloodedByWaterDoesNotFloodAgain) {
    // Two water balls in the first row: the left one floods the row and takes the right one with it.
    play(level(2, [](int r, int c) { return r == 0 && (c == 3 || c == 8) ? kWater : mixed(r, c); }));
    Ball* first = ballAt(0, 3);
    bool done = false;
    first->ExecutePowerup([&done] { done = true; });
    // One flood from column 3 lays 14 waves (the row, with the clamped right edge three times more);
    // a second from column 8 would add 19.
    std::size_t peak = 0;
    for (int i = 0; i < 240 && !done; ++i) {
        engine_.frame();
        std::size_t waves = 0;
        for (const auto& o : engine_.world().objects()) waves += o->name() == "WaterSplash" && !o->isDestroyed() ? 1 : 0;
        peak = std::max(peak, waves);
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(peak, 14u);
    for (int c = 0; c < 11; ++c) EXPECT_FALSE(occupied().count({0, c})) << "row 0 col " << c;
}

}  // namespace
}  // namespace field
