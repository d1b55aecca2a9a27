// The field rules on plain grids, a state in and a state out: the grid geometry, neighbours,
// seating, colour groups with every kind of ball, support, goals, stars and the look-ahead of a
// whole shot. This binary links no engine.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "field/FieldRules.h"
#include "rules/GridPicture.h"

namespace field {
namespace {

using rules::ColourGroup;
using rules::GoalProgress;
using testing::gridOf;
using testing::pictureOf;
using testing::shotOf;
using Cells = std::vector<GridCell>;

// ---- geometry and neighbours ----------------------------------------------------------------------

TEST(FieldGeometry, CellCentresFollowTheBuildersLayout) {
    struct Case {
        GridCell cell;
        float x, y;
    };
    // Columns lie 0.67 apart and rows 0.58 down, with odd rows shifted right by 0.33. So (3,4)
    // gives x = 4 * 0.67 + 0.33 = 3.01 and y = -3 * 0.58 = -1.74. The tolerance of 1e-5 is tight
    // enough to tell the 0.33 shift from an exact half column, 0.335.
    for (const Case& c : {Case{{0, 0}, 0, 0}, Case{{1, 0}, 0.33f, -0.58f}, Case{{2, 10}, 6.7f, -1.16f}, Case{{3, 4}, 3.01f, -1.74f}}) {
        const FieldPoint p = grid::cellCentre(c.cell);
        EXPECT_NEAR(p.x, c.x, 1e-5) << c.cell.row << "," << c.cell.col;
        EXPECT_NEAR(p.y, c.y, 1e-5) << c.cell.row << "," << c.cell.col;
    }
}

TEST(FieldGeometry, NeighboursDependOnTheRowsParityAndStopAtTheEdges) {
    const FieldGrid grid(12);
    struct Case {
        const char* name;
        GridCell cell;
        Cells expected;
    };
    // Odd rows sit further right, so a cell in an even row touches columns c-1 and c above and
    // below, and one in an odd row touches c and c+1. The vectors are compared element by element,
    // so the neighbours must also come in row order, left to right.
    const std::vector<Case> cases = {
        {"even row", {2, 5}, {{1, 4}, {1, 5}, {2, 4}, {2, 6}, {3, 4}, {3, 5}}},
        {"odd row", {3, 5}, {{2, 5}, {2, 6}, {3, 4}, {3, 6}, {4, 5}, {4, 6}}},
        {"top left corner", {0, 0}, {{0, 1}, {1, 0}}},
        {"odd row at the right wall", {1, 10}, {{0, 10}, {1, 9}, {2, 10}}},
        {"last row", {11, 5}, {{10, 5}, {10, 6}, {11, 4}, {11, 6}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rules::neighbours(grid, c.cell), c.expected) << c.name;
        // Adjacency is asked without a grid and must hold both ways, though the two cells may lie
        // in rows of different parity.
        for (GridCell n : c.expected) EXPECT_TRUE(rules::adjacent(c.cell, n) && rules::adjacent(n, c.cell)) << c.name;
    }
    EXPECT_FALSE(rules::adjacent({2, 5}, {2, 7}));
    // Row 2 is even, so (2,5) touches only columns 4 and 5 of row 3.
    EXPECT_FALSE(rules::adjacent({2, 5}, {3, 6}));
    EXPECT_FALSE(rules::adjacent({2, 5}, {2, 5}));
}

// ---- seating ---------------------------------------------------------------------------------------

TEST(Seating, TheHighestFreeCellTheStoppedBallReachesIsTaken) {
    struct Case {
        const char* name;
        std::vector<std::string> field;
        FieldPoint stop;
        Cells open;
        GridCell expected;
    };
    // Holds (2,4), its six neighbours and also (1,5), which does not touch (2,4) because row 2 is
    // even. (1,5) is open and as high as the expected seats, yet it is not chosen even when (1,4)
    // is taken: being open is not enough, the search must also reach the cell.
    const Cells aroundTwoFour = {{2, 4}, {1, 4}, {1, 5}, {2, 3}, {2, 5}, {3, 3}, {3, 4}, {1, 3}};
    // The stop at y = -1.45 lies midway between row 2 (-1.16) and row 3 (-1.74), so both cells are
    // within reach and height decides, unless the upper one is taken.
    const std::vector<Case> cases = {
        {"at a free cell's centre", {}, grid::cellCentre({3, 4}), {{3, 4}, {3, 5}}, {3, 4}},
        {"between two rows: the upper", {}, {2.8f, -1.45f}, {{2, 4}, {3, 4}}, {2, 4}},
        {"between two rows, the upper taken: the lower", {"", "", ". . . . g"}, {2.8f, -1.45f}, {{2, 4}, {3, 4}}, {3, 4}},
        // On a taken cell the search widens; of the two highest it meets, the last in row order.
        {"on a taken cell", {"", "", ". . . . g"}, grid::cellCentre({2, 4}), aroundTwoFour, {1, 4}},
        {"on a taken cell, that one taken too", {"", ". . . . y", ". . . . g"}, grid::cellCentre({2, 4}), aroundTwoFour, {1, 3}},
        // Far from every open cell, every cell opens.
        {"away from the open cells", {}, grid::cellCentre({5, 5}), {{0, 0}}, {5, 5}},
    };
    for (const Case& c : cases) {
        const FieldGrid grid = gridOf(c.field);
        EXPECT_EQ(rules::seatCell(grid, c.stop, c.open), c.expected) << c.name;
    }
}

TEST(Seating, OnATurnedFieldHighestMeansHighestOnTheScreen) {
    // Between two rows: the upper one in the grid, but turned a quarter the lower one's centre
    // lies further along the rows, which now point up.
    const FieldGrid grid = gridOf({});
    const Cells open = {{2, 4}, {3, 4}};
    EXPECT_EQ(rules::seatCell(grid, {2.8f, -1.45f}, open, 0), (GridCell{2, 4}));
    EXPECT_EQ(rules::seatCell(grid, {2.8f, -1.45f}, open, 90), (GridCell{3, 4}));
    // Turned the other way, the smaller x is higher on the screen: (2,4) has x = 2.68 and (3,4)
    // has 3.01, so the choice flips back.
    EXPECT_EQ(rules::seatCell(grid, {2.8f, -1.45f}, open, -90), (GridCell{2, 4}));
}

TEST(Seating, CellsOpenAtAStopAreTheTopRowAndTheTouchedBallsNeighbourhood) {
    const FieldGrid grid = gridOf({"", "", ". . . . g"});
    Cells open = rules::openCellsAtStop(grid, TargetType::Top, GridCell{2, 4});
    // The 11 cells of the top row come first, then the touched ball's own cell and its six
    // neighbours. The touched cell is listed although it is taken, so being open does not mean
    // being free. The assertion is fatal because the next line indexes element 11.
    ASSERT_EQ(open.size(), 11u + 7u);
    EXPECT_EQ(open[11], (GridCell{2, 4}));
    // With nothing touched, a round field opens all 132 cells, while the other goals keep just the
    // top row.
    EXPECT_EQ(rules::openCellsAtStop(grid, TargetType::Round, std::nullopt).size(), 12u * 11u);
    EXPECT_EQ(rules::openCellsAtStop(grid, TargetType::RescuePets, std::nullopt).size(), 11u);
}

TEST(Seating, AShotCanEndBesideABallOrInTheTopRow) {
    const FieldGrid grid = gridOf({"r r . . . . . . . . .", ". r"}, 4);
    const Cells top = rules::candidateSeats(grid, TargetType::Top);
    // Nine free top-row cells, then the free neighbours of the three balls, in row order. (0,2) is
    // both in the top row and beside two balls, but appears once.
    const Cells expected = {{0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8}, {0, 9}, {0, 10},
                            {1, 0}, {1, 2}, {2, 1}, {2, 2}};
    EXPECT_EQ(top, expected);
    // The top row gives no seat of its own here; (0,2) stays only because it touches balls.
    EXPECT_EQ(rules::candidateSeats(grid, TargetType::Round), (Cells{{0, 2}, {1, 0}, {1, 2}, {2, 1}, {2, 2}}));
}

TEST(Seating, AFullGridSeatsNothing) {
    FieldGrid grid(2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 11; ++c) grid.placeNew({r, c}, shotOf('r'));
    // All 22 cells are taken, so opening every cell cannot help and the result is empty rather
    // than some taken cell.
    EXPECT_EQ(rules::seatCell(grid, {1, -0.5f}, {{0, 0}}), std::nullopt);
}

// ---- colour groups ---------------------------------------------------------------------------------

struct GroupCase {
    const char* name;
    std::vector<std::string> field;
    GridCell seat;
    char shot;
    bool boost;
    // Compared in order and with repeats, so a change in the visiting order fails these cases even
    // if the same balls are found.
    Cells found;
    bool removes;
};

void expectGroups(const std::vector<GroupCase>& cases) {
    for (const GroupCase& c : cases) {
        FieldGrid grid = gridOf(c.field);
        // The shot has to be on the grid before the group is asked for, since the search starts
        // from the ball in the seat.
        grid.placeNew(c.seat, shotOf(c.shot));
        const ColourGroup g = rules::colourGroup(grid, c.seat, c.boost);
        EXPECT_EQ(g.found, c.found) << c.name;
        EXPECT_EQ(g.removes, c.removes) << c.name;
    }
}

TEST(ColourGroup, ThreeOfAColourAreRemoved) {
    // The list starts with the shot, and each touched ball is followed by its whole flood before
    // the next touched ball. In the chain that gives (1,0), the touched (0,0), its flood (0,1),
    // (0,2), (0,3), and then (0,1) again as the second touched ball.
    expectGroups({
        {"one red touched", {"r"}, {1, 0}, 'r', false, {{1, 0}, {0, 0}}, false},
        {"two reds apart", {"", "r . r"}, {1, 1}, 'r', false, {{1, 1}, {1, 0}, {1, 2}}, true},
        // The second red is touched by the shot and reached by the flood: listed twice.
        {"two touching reds", {"r r"}, {1, 0}, 'r', false, {{1, 0}, {0, 0}, {0, 1}, {0, 1}}, true},
        {"a chain floods", {"r r r r . b"}, {1, 0}, 'r', false, {{1, 0}, {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 1}}, true},
        {"the flood keeps to one colour", {"r g r"}, {1, 0}, 'r', false, {{1, 0}, {0, 0}}, false},
        {"animals match their colour", {"R r"}, {1, 0}, 'r', false, {{1, 0}, {0, 0}, {0, 1}, {0, 1}}, true},
    });
}

TEST(ColourGroup, SpecialBallsNeverMatch) {
    std::vector<GroupCase> cases;
    // Each string serves as both the case name and the field's only row. Both cells touch the seat
    // (1,0), so a match on either would show up; even ice holding red does not match a red shot.
    for (const char* kind : {"s s", "ir ir", "p p", "x x", "l l", "k k"})
        cases.push_back({kind, {kind}, {1, 0}, 'r', false, {{1, 0}}, false});
    expectGroups(cases);
}

TEST(ColourGroup, TheColourBoostBallTakesAnyColourItTouchesAndNeedsTwo) {
    // One touched ball is enough: the shot and a single blue make two, where a normal shot needs
    // three. Each touched ball floods in its own colour, so the green at (0,1) brings in (0,2) but
    // not the blue beside it.
    expectGroups({
        {"one blue", {"b"}, {1, 0}, 'r', true, {{1, 0}, {0, 0}}, true},
        {"a blue and a green group", {"b g g"}, {1, 0}, 'r', true, {{1, 0}, {0, 0}, {0, 1}, {0, 2}}, true},
        {"steel is a colour too", {"s s"}, {1, 0}, 'r', true, {{1, 0}, {0, 0}, {0, 1}, {0, 1}}, true},
        {"but ice is not", {"ib"}, {1, 0}, 'r', true, {{1, 0}}, false},
    });
}

TEST(ColourGroup, ARecolouredCloudIsReachedByTheFloodButNotByTheTouch) {
    FieldGrid grid = gridOf({"r r"});
    grid.at({0, 1})->tag = BallTag::Cloud;  // a cloud that took red keeps its tag
    grid.placeNew({1, 0}, shotOf('r'));
    // Two plain reds here would list (0,1) twice, once by touch and once by flood. The single
    // entry shows that only the flood from (0,0) found the cloud.
    EXPECT_EQ(rules::colourGroup(grid, {1, 0}).found, (Cells{{1, 0}, {0, 0}, {0, 1}}));
}

// ---- support ---------------------------------------------------------------------------------------

TEST(Support, BallsNotHeldFromTheTopFallGroupByGroup) {
    struct Case {
        const char* name;
        std::vector<std::string> field;
        // One inner list per connected group; both the order of the groups and the order within
        // them are checked.
        std::vector<Cells> falling;
    };
    const std::vector<Case> cases = {
        {"a chain from the top row", {"r", "g", "b"}, {}},
        {"a chain without its top", {"", "g", "b"}, {{{1, 0}, {2, 0}}}},
        {"two loose groups", {"r", ". . . g", ". . . . . . . b"}, {{{1, 3}}, {{2, 7}}}},
        // A cloud holds nothing up, and falls with what hangs on it.
        {"hanging on a cloud", {"r", "k", "g"}, {{{2, 0}, {1, 0}}}},
        {"a cloud in the top row holds", {"k", "g"}, {}},
        {"a lone cloud stays", {"r", "", ". . . l"}, {}},
    };
    for (const Case& c : cases) {
        // Both goals hang the field from row 0, so they must give the same answer.
        for (TargetType goal : {TargetType::Top, TargetType::RescuePets})
            EXPECT_EQ(rules::unsupportedGroups(gridOf(c.field), goal), c.falling) << c.name;
    }
}

TEST(Support, ARoundFieldHangsFromItsCentreBall) {
    // The green and blue balls hold on sideways through the centre ball at (5,5). The red one
    // falls although it is in row 0, because the top row holds nothing on a round field.
    const FieldGrid grid = gridOf({"r", "", "", "", "", ". . . . . x g b", "", ". . . . . . . y"});
    EXPECT_EQ(rules::unsupportedGroups(grid, TargetType::Round), (std::vector<Cells>{{{0, 0}}, {{7, 7}}}));
}

TEST(Support, ABallProvedHeldOnceHoldsWhatReachesItLater) {
    // The search from (1,0) meets the cloud before the top-row ball; the cloud is then counted as
    // held, and the ball below it with it. Met the other way round, the cloud holds nothing.
    auto field = [](int cloudOrder, int topOrder) {
        // A single column of four touching balls: top, middle, cloud, below. The order numbers,
        // not the positions, decide which neighbour the search meets first, so they are set by
        // hand and the balls put in with place; only the top ball's and the cloud's numbers vary.
        FieldGrid grid(6);
        FieldBall top = shotOf('r'), middle = shotOf('g'), cloud = testing::ballOfToken("k"), below = shotOf('b');
        top.order = topOrder;
        middle.order = 1;
        cloud.order = cloudOrder;
        below.order = 2;
        grid.place({0, 0}, top);
        grid.place({1, 0}, middle);
        grid.place({2, 0}, cloud);
        grid.place({3, 0}, below);
        return grid;
    };
    EXPECT_EQ(rules::unsupportedBalls(field(0, 5), TargetType::Top), Cells{});
    // The result is a flat list in search order, so the ball below comes before the cloud it hangs
    // on.
    EXPECT_EQ(rules::unsupportedBalls(field(3, 0), TargetType::Top), (Cells{{3, 0}, {2, 0}}));
}

// ---- goals and stars ---------------------------------------------------------------------------------

TEST(Goals, EachKindCountsItsOwnWay) {
    // The 9 is the number of animals and matters only for a rescue; the other two totals are fixed
    // at 6 and 1.
    EXPECT_EQ(rules::goalTotal(TargetType::Top, 9), 6);
    EXPECT_EQ(rules::goalTotal(TargetType::Round, 9), 1);
    EXPECT_EQ(rules::goalTotal(TargetType::RescuePets, 9), 9);
    const GoalProgress top = rules::goalAtLoad(TargetType::Top, 0, 3);
    EXPECT_EQ(top.count, 3);
    EXPECT_EQ(top.total, 6);
    // The third argument is a starting count for Top levels alone; a rescue starts from zero
    // whatever it says.
    EXPECT_EQ(rules::goalAtLoad(TargetType::RescuePets, 5, 3).count, 0);

    struct Case {
        const char* name;
        GoalProgress progress;
        int stars;
        bool reached, complete;
    };
    // Reaching the goal means count >= total, so 0 of 0 is already reached. Completing the level
    // also takes at least one star.
    const std::vector<Case> cases = {
        {"four of five animals", {TargetType::RescuePets, 4, 5}, 1, false, false},
        {"all animals, no star", {TargetType::RescuePets, 5, 5}, 0, true, false},
        {"all animals and a star", {TargetType::RescuePets, 5, 5}, 1, true, true},
        {"no animals at all", {TargetType::RescuePets, 0, 0}, 1, true, true},
        {"six target stars", {TargetType::Top, 6, 6}, 2, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rules::goalReached(c.progress), c.reached) << c.name;
        EXPECT_EQ(rules::levelComplete(c.progress, c.stars), c.complete) << c.name;
    }
}

TEST(Goals, LeavingBallsAndTheFieldsStateCount) {
    FieldBall target = shotOf('R'), plain = shotOf('r');
    EXPECT_EQ(rules::countLeaving({TargetType::Top, 2, 6}, target, 0).count, 3);
    EXPECT_EQ(rules::countLeaving({TargetType::Top, 2, 6}, plain, 0).count, 2);
    // Leaving balls do not advance a round goal, not even targets; only the state of the field
    // does.
    EXPECT_EQ(rules::countLeaving({TargetType::Round, 0, 1}, target, 0).count, 0);
    // A rescue counts until the level is complete; without a star the count passes the total.
    EXPECT_EQ(rules::countLeaving({TargetType::RescuePets, 5, 5}, target, 0).count, 6);
    EXPECT_EQ(rules::countLeaving({TargetType::RescuePets, 5, 5}, target, 1).count, 5);

    const FieldGrid centreOnly = gridOf({"", ". . x"});
    const FieldGrid withBall = gridOf({"r", ". . x"});
    GoalProgress round = rules::countFieldState({TargetType::Round, 0, 1}, centreOnly);
    EXPECT_EQ(round.count, 1);
    // Counting the same field again leaves the count at 1, so repeated calls do not add up.
    EXPECT_EQ(rules::countFieldState(round, centreOnly).count, 1);
    EXPECT_EQ(rules::countFieldState({TargetType::Round, 0, 1}, withBall).count, 0);
    // An empty field gives a Top goal its full total at once, from 2 to 6, but leaves a rescue's
    // count as it was.
    EXPECT_EQ(rules::countFieldState({TargetType::Top, 2, 6}, FieldGrid(4)).count, 6);
    EXPECT_EQ(rules::countFieldState({TargetType::RescuePets, 2, 6}, FieldGrid(4)).count, 2);
}

TEST(Goals, TheFrameVerdictWinsOrRunsOutOfMoves) {
    using rules::Verdict;
    const GoalProgress done{TargetType::Top, 6, 6}, open{TargetType::Top, 2, 6};
    struct Case {
        const char* name;
        GoalProgress progress;
        int stars;
        rules::FrameFacts facts;
        Verdict expected;
    };
    // The win is decided first, and holds while playing or during a shot. Running out needs all of
    // these: playing, no moves left, nothing blocking and no ball in flight. A reached goal
    // without a star therefore still runs out of moves.
    const std::vector<Case> cases = {
        {"complete while playing", done, 1, {.playing = true, .movesLeft = 5}, Verdict::Win},
        {"complete during a shot", done, 1, {.blockedGame = true, .block = true}, Verdict::Win},
        {"complete without a star", done, 0, {.playing = true, .movesLeft = 0}, Verdict::OutOfMoves},
        {"no moves left", open, 1, {.playing = true, .movesLeft = 0}, Verdict::OutOfMoves},
        {"no moves, balls still going", open, 1, {.playing = true, .block = true, .movesLeft = 0}, Verdict::None},
        {"no moves, the last ball flying", open, 1, {.playing = true, .movesLeft = 0, .ballInFlight = true}, Verdict::None},
        {"moves left", open, 1, {.playing = true, .movesLeft = 3}, Verdict::None},
        {"not playing", open, 1, {.movesLeft = 0}, Verdict::None},
    };
    for (const Case& c : cases) EXPECT_EQ(rules::frameVerdict(c.progress, c.stars, c.facts), c.expected) << c.name;
}

TEST(Stars, ThresholdsGiveStarsThatAreNeverTakenBack) {
    const rules::StarThresholds t{1000, 2000, 3000};
    struct Case {
        int score, before, expected;
    };
    // A threshold is met at its exact score: 1000 gives one star, 2999 still two. A score of 0
    // with two stars earned before keeps the two.
    for (const Case& c : {Case{900, 0, 0}, Case{1000, 0, 1}, Case{1500, 0, 1}, Case{2999, 1, 2}, Case{3000, 0, 3}, Case{0, 2, 2}})
        EXPECT_EQ(rules::starsFor(c.score, c.before, t), c.expected) << c.score << " from " << c.before;
    EXPECT_FLOAT_EQ(rules::progressValue(1500, t), 0.5f);
    // Progress is measured against the third threshold, 1500 / 3000 = 0.5, so a third threshold of
    // zero must yield 0 instead of a division by zero. The star count treats the same thresholds
    // as met, giving 3 at score 0.
    EXPECT_FLOAT_EQ(rules::progressValue(1500, {0, 0, 0}), 0.0f);
    EXPECT_EQ(rules::starsFor(0, 0, {0, 0, 0}), 3);
}

// ---- a whole shot ------------------------------------------------------------------------------------

TEST(LookAhead, AShotRemovesItsGroupAndDropsWhatHungOnIt) {
    FieldGrid grid = gridOf({"r r g", ". y", ". b"});
    // Lowercase tokens are not targets, so the flags are set by hand. Only the two reds leave,
    // which gives a goal count of 2; the shot itself is no target.
    for (int c = 0; c < 3; ++c) grid.at({0, c})->isTarget = true;  // a Top level's first row
    const rules::ShotOutcome out = rules::lookAhead(grid, {1, 0}, shotOf('r'), TargetType::Top);
    EXPECT_EQ(out.removed, (Cells{{1, 0}, {0, 0}, {0, 1}}));
    // Each ball of the group scores 10 more than the one before, starting at 20. The second
    // listing of (0,1) is neither scored nor removed again.
    EXPECT_EQ(out.score, 20 + 30 + 40);
    EXPECT_EQ(out.goalCount, 2);
    EXPECT_EQ(out.falling, Cells{});  // the blue one hangs on the yellow one
    EXPECT_EQ(pictureOf(out.after), (std::vector<std::string>{". . g", ". y", ". b"}));
}

TEST(LookAhead, WhatIsLeftWithoutHoldFalls) {
    const FieldGrid grid = gridOf({"r r g", "", "b"});
    const rules::ShotOutcome out = rules::lookAhead(grid, {1, 0}, shotOf('r'), TargetType::Top);
    // The blue ball touched only the seat, so it falls once the shot is gone. It is reported here
    // and is already missing from the resulting grid.
    EXPECT_EQ(out.falling, (Cells{{2, 0}}));
    EXPECT_EQ(pictureOf(out.after), (std::vector<std::string>{". . g"}));
}

TEST(LookAhead, TheLandingSetsOffWhatItTouches) {
    struct Case {
        const char* name;
        std::vector<std::string> field;
        GridCell seat;
        TargetType goal;
        bool boost;
        std::vector<std::string> after;
        int score;
    };
    // The shot stays where no group is removed, next to the broken ice and the turned cloud, and
    // scores nothing. The freed red at (0,1) is not matched against the shot in the same landing.
    // Rescued animals add no points: the 20 is the first step of the group alone.
    const std::vector<Case> cases = {
        // The colour-boost ball goes at once, before its group's removal reaches it.
        {"steel stays", {"s s"}, {1, 0}, TargetType::Top, true, {"s s"}, 10},
        {"ice breaks", {"g ir"}, {1, 0}, TargetType::Top, false, {"g r", "r"}, 0},
        {"a cloud turns", {"g k"}, {1, 0}, TargetType::Top, false, {"g k?", "r"}, 0},
        // The shot and the lightning ball go at once, then the lightning ball's row.
        {"lightning clears its row", {"g g g", "l . y y"}, {2, 0}, TargetType::Top, false, {"g g g"}, 10 + 10 + 30 + 40},
        {"animals are rescued", {"R R"}, {1, 0}, TargetType::RescuePets, false, {}, 20},
    };
    for (const Case& c : cases) {
        const rules::ShotOutcome out = rules::lookAhead(gridOf(c.field), c.seat, shotOf('r'), c.goal, c.boost);
        EXPECT_EQ(pictureOf(out.after), c.after) << c.name;
        EXPECT_EQ(out.score, c.score) << c.name;
    }
    const rules::ShotOutcome rescue = rules::lookAhead(gridOf({"R R"}), {1, 0}, shotOf('r'), TargetType::RescuePets);
    EXPECT_EQ(rescue.rescued, (Cells{{0, 0}, {0, 1}}));
    EXPECT_EQ(rescue.goalCount, 2);
    const rules::ShotOutcome power = rules::lookAhead(gridOf({"g p"}), {1, 0}, shotOf('r'), TargetType::Top);
    EXPECT_EQ(power.powerUpsSetOff, (Cells{{0, 1}}));
}

TEST(LookAhead, ASeatThatIsTakenChangesNothing) {
    const FieldGrid grid = gridOf({"r r"});
    const rules::ShotOutcome out = rules::lookAhead(grid, {0, 0}, shotOf('r'), TargetType::Top);
    // The red shot would match both balls, but a taken seat ends the look-ahead before any group
    // is formed, and the grid comes back equal to the input.
    EXPECT_EQ(out.after, grid);
    EXPECT_TRUE(out.removed.empty());
}

}  // namespace
}  // namespace field
