// A level played on the field rules: where the aim line ends, a shot's effect on moves, score,
// stars and goal, the verdict, the scroll and the turn, and one play per seed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "SimulatedPlayer.h"
#include "field/AimGeometry.h"
#include "field/LevelSimulation.h"
#include "rules/GridPicture.h"

namespace field {
namespace {

using testing::pictureOf;

// The shipped table's first entries: empty, the six plain colours (1 blue, 2 green, 3 red, 4 violet,
// 5 yellow, 6 orange), random, steel, the six animals (9 blue ... 14 orange); and a centre ball.
constexpr int kCentreBall = 15;
std::vector<ItemKind> items() {
    std::vector<ItemKind> t(1);
    for (ItemColor c : kPlainColors) t.push_back({.color = c});
    t.push_back({.color = ItemColor::random});
    t.push_back({.color = ItemColor::Unbreakable});
    for (ItemColor c : kPlainColors) t.push_back({.color = c, .itemType = ItemTypes::Cub});
    t.push_back({.color = ItemColor::Unbreakable, .itemType = ItemTypes::Rotation});
    return t;
}

LevelSettings settingsOf(TargetType goal, const std::vector<std::vector<int>>& rows, float moves, int star1 = 10) {
    LevelSettings s;
    s.goal = goal;
    s.limit = moves;
    s.stars = {star1, star1 * 2, star1 * 3};
    s.codes.assign(770, 0);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c) s.codes[r * 11 + c] = rows[r][c];
    for (int v : s.codes)
        if (v >= 9 && v <= 14) ++s.cubCount;
    return s;
}

LevelSimulation simulation(TargetType goal, const std::vector<std::vector<int>>& rows, float moves, std::uint64_t seed = 1,
                           int star1 = 10) {
    std::map<int, ItemColor> palette;
    for (const auto& row : rows)
        for (int v : row)
            if (v >= 1 && v <= 6) {
                bool known = false;
                for (const auto& [k, c] : palette) known = known || c == kPlainColors[static_cast<std::size_t>(v - 1)];
                if (!known) palette[static_cast<int>(palette.size())] = kPlainColors[static_cast<std::size_t>(v - 1)];
            }
    return LevelSimulation(settingsOf(goal, rows, moves, star1), palette, items(), seed);
}

// ---- the aim line -------------------------------------------------------------------------------

aim::AimScene sceneWithBallAt(FieldPoint centre) {
    aim::AimScene scene;
    scene.boxes.push_back({centre, 0.325f, 0.325f, 0, aim::Obstacle::Ball, 7});
    scene.boxes.push_back({{-3.93f, 0.2f}, 0.11f, 6.5f, 0, aim::Obstacle::Wall, -1});
    scene.boxes.push_back({{3.93f, 0.2f}, 0.11f, 6.5f, 0, aim::Obstacle::Wall, -1});
    scene.boxes.push_back({{0, 5.2f}, 3.85f, 0.18f, 0, aim::Obstacle::TopEdge, -1});
    return scene;
}

TEST(AimGeometry, TheLineStopsInFrontOfTheFirstBallOffAtMostOneWall) {
    const FieldPoint launcher{0, -4.45f};
    struct Case {
        const char* name;
        FieldPoint ball;
        FieldPoint dir;
        bool round;
        std::optional<FieldPoint> probe;
        int ballId;
        bool offWall;
    };
    const float s = std::sqrt(0.5f);
    const Case cases[] = {
        // Straight up into the ball's lower side (y 2 - 0.325), then 0.45 back.
        {"straight", {0, 2}, {0, 1}, false, FieldPoint{0, 2 - 0.325f - 0.45f}, 7, false},
        // Nothing on the line: the top edge's lower side, 0.3 under it.
        {"top edge", {3, 2}, {0, 1}, false, FieldPoint{0, 5.2f - 0.18f - 0.3f}, -1, false},
        // A round field has no top edge: the shot flies off.
        {"round flies off", {3, 2}, {0, 1}, true, std::nullopt, -1, false},
        // 45 degrees to the right: the wall's inner face at x 3.82 (y -0.63), then back up-left
        // to the ball at x 0 ... the ball's right side x 0.325 is met at y 2.865.
        {"off the wall", {0, 2.9f}, {s, s}, false, FieldPoint{0.325f + 0.45f * s, 2.865f - 0.45f * s}, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        aim::AimScene scene = sceneWithBallAt(c.ball);
        scene.roundField = c.round;
        const std::optional<aim::AimEnd> end = aim::traceAim(scene, launcher, c.dir);
        ASSERT_EQ(end.has_value(), c.probe.has_value());
        if (!end) continue;
        EXPECT_NEAR(end->probe.x, c.probe->x, 1e-3f);
        EXPECT_NEAR(end->probe.y, c.probe->y, 1e-3f);
        EXPECT_EQ(end->ballId, c.ballId);
        EXPECT_EQ(end->offWall, c.offWall);
    }
}

TEST(AimGeometry, ABoxThatHoldsTheStartIsMetThereAndATurnedBoxIsMetOnItsTurnedSide) {
    aim::AimScene scene;
    scene.boxes.push_back({{0, 0}, 0.5f, 0.5f, 0, aim::Obstacle::PassedBy, 1});
    // A box turned 45 degrees: its lower corner points down, at y 3 - 0.5 * sqrt(2).
    scene.boxes.push_back({{0, 3}, 0.5f, 0.5f, 3.14159265f / 4, aim::Obstacle::Ball, 2});
    const std::vector<aim::LineHit> hits = aim::lineHits(scene, {0, 0}, {0, 10});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].box->id, 1);
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(hits[1].box->id, 2);
    EXPECT_NEAR(hits[1].point.y, 3 - 0.5f * std::sqrt(2.0f), 1e-4f);
}

// ---- a shot and the verdict ---------------------------------------------------------------------

TEST(LevelSimulation, AShotThatCompletesTheGoalWinsAndOneThatDoesNotSpendsTheLastMove) {
    // Top: the empty first-row cells hold target stars (the goal is reached at load); the first
    // star (50 points) is earned by the first removal: 3 balls of 10 points, scored 2, 3 and 4 times.
    LevelSimulation win = simulation(TargetType::Top, {{3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}}, 1, 1, 50);
    EXPECT_TRUE(rules::goalReached(win.goal()));
    EXPECT_EQ(win.current().color, ItemColor::RED);  // the only colour in play
    const SimulatedShot shot = win.shootInto({0, 2});
    EXPECT_TRUE(shot.outcome.group.removes);
    EXPECT_EQ(shot.outcome.removed.size(), 3u);
    EXPECT_EQ(win.score(), shot.outcome.score);
    EXPECT_EQ(win.score(), 90);
    EXPECT_EQ(win.stars(), 1);
    EXPECT_TRUE(win.won());
    EXPECT_FALSE(win.lost());
    EXPECT_EQ(win.movesLeft(), 0);

    // Red and blue apart: a red shot beside the blue ball removes nothing; the one move is spent.
    LevelSimulation lose = simulation(TargetType::Top, {{3, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}}, 1);
    const ItemColor shotColour = lose.current().color;
    const SimulatedShot miss = lose.shootInto({0, shotColour == ItemColor::RED ? 10 : 1});
    EXPECT_FALSE(miss.outcome.group.removes);
    EXPECT_EQ(lose.score(), 0);
    EXPECT_TRUE(lose.lost());
    EXPECT_FALSE(lose.won());
    // A level that is over takes no more shots.
    EXPECT_FALSE(lose.shootInto({0, 5}).fired);
    EXPECT_EQ(lose.shotsFired(), 1);
}

TEST(LevelSimulation, RescuedAnimalsCountTowardTheGoalAndTheLauncherDrawsOnlyColoursInPlay) {
    // Two red animals under a red pair: the shot beside them removes the pair and frees both.
    LevelSimulation sim = simulation(TargetType::RescuePets, {{3, 3, 0}, {11, 11}}, 5);
    EXPECT_EQ(sim.goal().total, 2);
    EXPECT_EQ(sim.current().color, ItemColor::RED);
    EXPECT_EQ(sim.next().color, ItemColor::RED);
    const SimulatedShot shot = sim.shootInto({0, 2});
    EXPECT_EQ(shot.outcome.rescued.size(), 2u);
    EXPECT_EQ(sim.goal().count, 2);
    EXPECT_TRUE(sim.won());
    EXPECT_EQ(sim.movesLeft(), 4);
}

TEST(LevelSimulation, AShotAlongTheLineIsSeatedBesideTheBallItMeets) {
    // A row of blue at the top; the launcher's ball is blue. Straight up under column 5 of row 0
    // (x -3.515 + 5 * 0.67 = -0.165): the shot is seated in row 1 below it.
    LevelSimulation sim = simulation(TargetType::Top, {std::vector<int>(11, 1)}, 3);
    const SimulatedShot shot = sim.shoot({-0.165f, 0});
    ASSERT_TRUE(shot.fired);
    ASSERT_TRUE(shot.end.has_value());
    EXPECT_EQ(shot.end->ballId, 5);
    ASSERT_TRUE(shot.seat.has_value());
    EXPECT_EQ(shot.seat->row, 1);
    EXPECT_TRUE(shot.seat->col == 4 || shot.seat->col == 5) << shot.seat->col;
    // Blue beside blue: the shot and the two it touches are removed, and what hangs from them falls.
    EXPECT_TRUE(shot.outcome.group.removes);
    // A pointer at or below the lower line fires nothing.
    EXPECT_FALSE(sim.shoot({0, -3}).fired);
}

TEST(LevelSimulation, ATallTopFieldScrollsItsLowestBallIntoViewAndARoundFieldTurns) {
    // Twenty rows of green: the lowest (row 19, y 4.7 - 19 * 0.58 = -6.32) is brought to y 0.2.
    std::vector<std::vector<int>> rows(20, std::vector<int>(11, 2));
    const LevelSimulation tall = simulation(TargetType::Top, rows, 5);
    EXPECT_NEAR(tall.cellInWorld({19, 0}).y, 0.2f, 1e-3f);
    EXPECT_NEAR(tall.topBorderY(), 5.2f + 6.52f, 1e-3f);

    // A round field: a centre ball with a ring of blue; a shot landing right of the centre turns
    // the field counter-clockwise, one left of it clockwise.
    const std::vector<std::vector<int>> wheel = {{0, 0, 0, 1, 1, 1}, {0, 0, 1, 0, 0, 1}, {0, 0, 0, 1, kCentreBall, 1},
                                                 {0, 0, 1, 0, 0, 1}, {0, 0, 0, 1, 1, 1}};
    for (int side : {-1, 1}) {
        LevelSimulation round = simulation(TargetType::Round, wheel, 5);
        const GridCell seat{8, side < 0 ? 2 : 7};
        ASSERT_FALSE(round.grid().occupied(seat));
        round.shootInto(seat);
        EXPECT_EQ(round.turnDegrees() > 0, side > 0) << round.turnDegrees();
        EXPECT_NE(round.turnDegrees(), 0.0f);
    }
}

TEST(LevelSimulation, FifteenBallsOfALampsColourFillItAndItsFireBurnsTwoCellsAround) {
    // Eighteen red balls in a pyramid under a row of blue: one red shot removes the red group.
    std::vector<std::vector<int>> rows = {std::vector<int>(11, 1), {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0},
                                          {3, 3, 3, 3, 3, 3, 3, 3, 0, 0, 0}};
    LevelSettings settings = settingsOf(TargetType::Top, rows, 5, 100000);
    settings.powerups = {1, 0, 0, 0};  // only the fire lamp
    std::map<int, ItemColor> palette{{0, ItemColor::BLUE}, {1, ItemColor::RED}};
    LevelSimulation sim(settings, palette, items(), 1);
    EXPECT_FALSE(sim.lampFull(Powerups::FIRE));
    // Until the launcher holds red, shots go where they remove nothing.
    for (int n = 0; n < 3 && sim.current().color != ItemColor::RED; ++n) sim.shootInto({4, n * 2});
    ASSERT_EQ(sim.current().color, ItemColor::RED);
    const SimulatedShot red = sim.shootInto({3, 0});
    ASSERT_GE(red.outcome.removed.size(), 15u);
    EXPECT_TRUE(sim.lampFull(Powerups::FIRE));
    EXPECT_FALSE(sim.lampFull(Powerups::WATER));  // not offered
    ASSERT_TRUE(sim.useLamp(Powerups::FIRE));
    EXPECT_EQ(sim.current().powerUp, Powerups::FIRE);
    EXPECT_FALSE(sim.lampFull(Powerups::FIRE));
    // The fire seated under the blue row's middle burns the seat and the cells two steps around.
    const SimulatedShot fire = sim.shootInto({1, 5});
    EXPECT_EQ(fire.outcome.powerUpsSetOff, (std::vector<GridCell>{GridCell{1, 5}}));
    // In the row above (even, half a cell to the left), two steps reach columns 4 to 7.
    for (int col = 0; col < 11; ++col)
        EXPECT_EQ(sim.grid().occupied({0, col}), col < 4 || col > 7) << "column " << col;
}

TEST(LevelSimulation, ASeedGivesOnePlayAndAnotherSeedAnotherDeal) {
    // Four colours in stripes: the launcher's draws decide the play.
    std::vector<std::vector<int>> rows;
    for (int r = 0; r < 8; ++r) {
        std::vector<int> row;
        for (int c = 0; c < 11; ++c) row.push_back(1 + (r / 2 + c / 3) % 4);
        rows.push_back(row);
    }
    auto play = [&](std::uint64_t seed) {
        LevelSimulation sim = simulation(TargetType::Top, rows, 25, seed, 400);
        const autoplay::SimulatedPlay r = autoplay::SimulatedPlayer(sim).play(autoplay::SimGoal::Win);
        return std::tuple{r.shots, r.score, r.won, r.lost, pictureOf(sim.grid())};
    };
    EXPECT_EQ(play(7), play(7));
    bool differs = false;
    for (std::uint64_t seed = 8; seed < 12 && !differs; ++seed) differs = play(seed) != play(7);
    EXPECT_TRUE(differs) << "five seeds dealt the same play";
}

}  // namespace
}  // namespace field
