// The field rules against the live field: real levels built in the headless game, their balls read
// back into a FieldGrid, and the rules' answers held against what the live field does with its
// physics queries: the grid the builder lays out, the balls the settling drops, the cell a stopped
// shot takes, and what a real shot removes and drops.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "field/Ball.h"
#include "field/ColorManager.h"
#include "field/FieldRules.h"
#include "field/FieldSnapshot.h"
#include "field/ItemKind.h"
#include "field/LevelData.h"
#include "field/LevelSessionHolder.h"
#include "field/LevelSession.h"
#include "field/ShotFixture.h"
#include "field/Square.h"
#include "field/creatorBall.h"
#include "field/mainscript.h"
#include "player/LevelEditorBase.h"
#include "rules/GridPicture.h"

namespace field {
namespace {

using Cells = std::vector<GridCell>;

// The look-ahead cannot know the colour a cloud draws ("k?"); the live field's draw is taken in
// its place.
std::vector<std::string> withDrawnColours(std::vector<std::string> predicted, const std::vector<std::string>& live) {
    for (std::size_t r = 0; r < predicted.size() && r < live.size(); ++r) {
        std::istringstream p(predicted[r]), l(live[r]);
        std::string row, pt, lt;
        while (p >> pt) {
            if (!(l >> lt)) lt.clear();
            if (pt == "k?" && lt.size() == 2 && lt[0] == 'k') pt = lt;
            row += (row.empty() ? "" : " ") + pt;
        }
        predicted[r] = row;
    }
    return predicted;
}

class FieldRulesCrossCheck : public testing::ShotFixture {
protected:
    std::vector<Ball*> restingBalls() { return FieldSnapshot::restingBalls(engine_.world()); }

    // The live grid; two balls claiming one cell would be a fault of the live field.
    FieldGrid liveGrid() {
        const FieldGrid grid = FieldSnapshot::grid(engine_.world(), *creatorBall::Instance());
        EXPECT_EQ(grid.ballCount(), restingBalls().size()) << "two balls in one cell";
        return grid;
    }
    static int codeOf(const Ball& b) { return FieldSnapshot::codeOf(b); }

    std::map<GridCell, engine::Handle<Ball>> ballsByCell() {
        std::map<GridCell, engine::Handle<Ball>> out;
        for (Ball* b : restingBalls()) out[{b->square->row, b->square->col}] = b;
        return out;
    }

    static GridFrame gridFrame() { return FieldSnapshot::frame(*creatorBall::Instance()); }

    struct ShotResult {
        bool compared = false;
        rules::ShotOutcome predicted;
        std::vector<std::string> live;
    };
    // Whether a shot that could not be compared (it took a reserved cell, or stopped elsewhere)
    // is passed over instead of failing.
    bool anyShot_ = false;

    static bool inLauncher(const Ball* ball) {
        mainscript* ms = mainscript::Instance();
        for (const auto* box : {&ms->boxCatapult, &ms->boxFirst, &ms->boxSecond})
            if (engine::GameObject* o = box->get())
                if (const Square* sq = o->getComponent<Square>(); sq && sq->Busy() == ball) return true;
        return false;
    }

    // Fires a shot of `colour` just below the ball in `aimAt`, checks that it is seated where the
    // rules seat it and that the field after settling is the look-ahead's; `result` gets both.
    void fireAndCompare(GridCell aimAt, ItemColor colour, bool colourBoost, ShotResult& result) {
        const TargetType goal = LevelData::GetTarget();
        const FieldGrid before = liveGrid();
        Ball* shot = catapultBall();
        ASSERT_NE(shot, nullptr);
        shot->getComponent<ColorManager>()->SetColor(colour);
        if (colourBoost) shot->SetBoost(BoostType::ColorBallBoost);
        const FieldBall shotBall = FieldBall::ofKind(*shot->ItemKind, codeOf(*shot));
        const engine::Handle<Ball> fired(shot);

        Ball* aim = ballAt(aimAt.row, aimAt.col);
        ASSERT_NE(aim, nullptr) << "no ball to aim at";
        shoot(aim->gameObject().position().xy() - engine::Vec2{0, 0.6f});
        // The ball stops and is seated within one physics step. The cells it may take are those
        // whose colliders were on just before, and those the stop opens around the ball the shot
        // aimed at.
        Cells open, marked, covered;
        std::optional<GridCell> aimedAt;
        GridFrame stopFrame = gridFrame();
        const std::int64_t limit = engine_.frameCount() + 300;
        while (fired && !fired->square && engine_.frameCount() < limit) {
            open.clear();
            marked.clear();
            covered.clear();
            for (const Square* sq : creatorBall::Instance()->squares) {
                if (sq->boxCollider && sq->boxCollider->enabled()) open.push_back({sq->row, sq->col});
                // The big centre ball of a round field takes the cells it covers, and the balls
                // waiting in the launcher take the bottom cells they overlap. Any other ball a
                // cell holds is seated there: one that only touched the cell on its way, or
                // reaches into it from the cell beside, would make it refuse the shot as if taken.
                if (const Ball* b = sq->Busy(); b && b != fired.get() && b->square.get() != sq) {
                    if (b->gameObject().compareTag("centerball") || inLauncher(b)) covered.push_back({sq->row, sq->col});
                    else marked.push_back({sq->row, sq->col});
                }
            }
            if (const Ball* target = mainscript::Instance()->BallOnLine[0].get(); target && target->square)
                aimedAt = GridCell{target->square->row, target->square->col};
            // A round field is still turning from the last shot.
            stopFrame = gridFrame();
            engine_.frame();
        }
        // Compared are shots that stop on the ball the aim line found and search for their cell.
        if (!fired || !fired->square || !aimedAt || mainscript::Instance()->reverseMesh[0]) {
            if (!anyShot_) ADD_FAILURE() << "the shot was not seated by a search beside the ball it aimed at";
            return;
        }
        result.compared = true;
        for (GridCell n : rules::openCellsAtStop(before, goal, aimedAt)) open.push_back(n);
        const FieldPoint stop = stopFrame.toGrid({liveSession()->lastBall.x, liveSession()->lastBall.y, 0});
        const GridCell seat{fired->square->row, fired->square->col};
        EXPECT_TRUE(marked.empty()) << marked.size() << " cells hold a ball that is not seated in them";
        FieldGrid seating = before;
        for (GridCell c : covered)
            if (!seating.occupied(c)) seating.place(c, FieldBall{});
        EXPECT_EQ(rules::seatCell(seating, stop, open, stopFrame.turnDegrees()), seat)
            << "stopped at " << stop.x << "," << stop.y << " on a field turned " << stopFrame.turnDegrees();

        const int scoreBefore = mainscript::Score();
        const int goalBefore = LevelData::GetTargetCount();
        result.predicted = rules::lookAhead(before, seat, shotBall, goal, colourBoost);
        settle();
        engine_.runFrames(30);
        result.live = testing::pictureOf(liveGrid());
        // The length of the live search's list, repeats included.
        EXPECT_EQ(mainscript::Instance()->countOfPreparedToDestroy, static_cast<int>(result.predicted.group.found.size()));
        EXPECT_EQ(withDrawnColours(testing::pictureOf(result.predicted.after), result.live), result.live);
        EXPECT_EQ(LevelData::GetTargetCount() - goalBefore, result.predicted.goalCount);
        // Falling balls score only in a catcher; without them the points are the removals'.
        if (result.predicted.falling.empty()) {
            EXPECT_EQ(mainscript::Score() - scoreBefore, result.predicted.score);
        }
    }

    static std::vector<int> levelCodes() { return LevelData::Settings().codes; }
};

// A test name from a case's description.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& p) {
    std::string name = p.param.name;
    std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
    return name;
}

// Level texts: a goal line, then rows of codes (those of the shipped item-kind table).
std::string levelText(int mode, const std::vector<std::string>& rows) {
    std::string text = "MODE " + std::to_string(mode) + "\nSIZE 11/70\nLIMIT 0/30\nSTARS 1000/2000/3000\n";
    for (const std::string& r : rows) text += r + "\n";
    return text;
}

// Every kind of ball, on the three goal kinds: plain, steel, animals, ice, power-ups, lightning,
// cloud, the centre ball.
const std::vector<std::string> kEveryKind = {
    "1 2 3 0 8 9 19 15 26 27 0",
    "4 5 6 0 10 21 16 0 0 2 2",
    "0 0 0 0 0 0 17 18 0 0 1",
};

TEST_F(FieldRulesCrossCheck, TheBuilderLaysOutTheGridTheLevelDescribes) {
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        std::vector<std::string> rows = kEveryKind;
        if (mode == 1) rows.push_back("0 0 0 0 0 25 3 0 0 0 0");
        play(levelText(mode, rows));
        if (HasFatalFailure()) return;
        const TargetType goal = LevelData::GetTarget();
        const FieldGrid expected = FieldGrid::fromLevel(levelCodes(), player::LevelEditorBase::THIS()->items, goal);
        const FieldGrid live = liveGrid();
        EXPECT_EQ(testing::pictureOf(live), testing::pictureOf(expected));
        EXPECT_EQ(live, expected);
        const rules::GoalProgress atLoad =
            rules::goalAtLoad(goal, LevelData::GetTotalTargetCount(), FieldGrid::emptyTopCells(levelCodes(), goal));
        EXPECT_EQ(LevelData::GetTargetCount(), atLoad.count);
        EXPECT_EQ(LevelData::GetTotalTargetCount(), atLoad.total);
    }
}

// A session begun from what the level reader read is the level the live game plays.
TEST_F(FieldRulesCrossCheck, ASessionBegunFromTheLevelIsTheLiveLevel) {
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        std::vector<std::string> rows = kEveryKind;
        if (mode == 1) rows.push_back("0 0 0 0 0 25 3 0 0 0 0");
        play(levelText(mode, rows));
        if (HasFatalFailure()) return;
        LevelSettings settings = LevelData::Settings();
        ASSERT_EQ(settings.goal, LevelData::GetTarget());
        settings.cubCount = settings.goal == TargetType::RescuePets ? LevelData::GetTotalTargetCount() : 0;
        const LevelSession session = LevelSession::begin(settings, LevelData::colorsDict(), player::LevelEditorBase::THIS()->items);
        EXPECT_EQ(session.grid, liveGrid());
        EXPECT_EQ(session.goal.count, LevelData::GetTargetCount());
        EXPECT_EQ(session.goal.total, LevelData::GetTotalTargetCount());
        EXPECT_EQ(session.movesLeft, LevelData::LimitAmount());
        EXPECT_EQ(session.palette, LevelData::colorsDict());
        EXPECT_EQ(session.score, mainscript::Score());
        EXPECT_EQ(session.stars, mainscript::Instance()->stars);
    }
}

TEST_F(FieldRulesCrossCheck, NeighboursAreTheBuildersRadiusOneCells) {
    play(levelText(2, {"9 1 1 1 1 1 1 1 1 1 1"}));
    if (HasFatalFailure()) return;
    const creatorBall& builder = *creatorBall::Instance();
    const FieldGrid grid(builder.lastRow + 1);
    for (int r = 0; r + 1 < builder.maxRows; ++r)
        for (int c = 0; c < grid::kColumns; ++c) {
            Cells live;
            for (const Square* sq : builder.GetSquaresAround(builder.GetSquare(r, c), 1))
                if (sq->row != r || sq->col != c) live.push_back({sq->row, sq->col});
            ASSERT_EQ(rules::neighbours(grid, {r, c}), live) << r << "," << c;
        }
}

// The live settling is started on a field with loose groups; the balls it drops are the ones
// the rules call unsupported (listed in the order the rules find them).
struct SettleCase {
    const char* name;
    int mode;
    std::vector<std::string> rows;
    Cells falling;
};

class SettleCrossCheck : public FieldRulesCrossCheck, public ::testing::WithParamInterface<SettleCase> {};

TEST_P(SettleCrossCheck, TheSettlingDropsWhatTheRulesCallUnsupported) {
    const SettleCase& c = GetParam();
    play(levelText(c.mode, c.rows));
    if (HasFatalFailure()) return;
    const TargetType goal = LevelData::GetTarget();
    const FieldGrid before = liveGrid();
    Cells predicted = rules::unsupportedBalls(before, goal);
    EXPECT_EQ(predicted, c.falling) << "the rules";

    const auto balls = ballsByCell();
    mainscript::Instance()->SeekAndDestroyAloneBall();
    engine_.runFrames(90);
    Cells dropped;
    for (const auto& [cell, h] : balls)
        if (!h || h->falling) dropped.push_back(cell);
    std::sort(predicted.begin(), predicted.end());
    EXPECT_EQ(dropped, predicted) << "the live settling";
}

// Round levels put the level's row r in cell row r + 6.
const std::vector<SettleCase> kSettleCases = {
    {"top: loose groups, clouds and lightning",
     0,
     {
         // A chain from the top; a ball hanging on a cloud in row 1; a cloud in row 0 holding a ball.
         "1 0 1 0 0 27 0 0 0 0 0",
         "2 0 27 0 0 3 0 0 0 0 0",
         "3 0 2 0 0 0 0 0 0 0 0",
         // A loose group, a lone lightning ball, loose steel and ice, a loose animal.
         "0 0 0 0 0 0 0 0 4 4 0",
         "0 0 0 0 26 0 0 0 5 0 0",
         "8 19 0 0 0 0 0 0 0 0 0",
         "0 0 0 0 0 0 9 0 0 0 0",
     },
     {{2, 2}, {1, 2}, {3, 8}, {3, 9}, {4, 8}, {5, 0}, {5, 1}, {6, 6}}},
    {"rescue: the same rules",
     2,
     {
         "9 0 1 0 0 0 0 0 0 0 0",
         "0 0 27 0 0 0 0 0 0 0 0",
         "0 0 2 0 0 0 0 0 1 1 0",
     },
     {{2, 2}, {1, 2}, {2, 8}, {2, 9}}},
    {"round: held by the centre ball",
     1,
     {
         "0 0 0 0 0 0 0 0 0 0 4",
         "0 0 0 2 1 0 0 0 0 0 0",
         // A cloud touching the centre holds nothing; the ball beside it falls with it.
         "0 0 0 0 0 25 27 3 0 0 0",
         "0 0 0 0 0 0 0 0 0 0 0",
         "0 0 0 0 0 0 0 0 0 0 0",
         "3 0 0 0 0 0 0 0 0 0 0",
     },
     {{6, 10}, {8, 7}, {8, 6}, {11, 0}}},
};

INSTANTIATE_TEST_SUITE_P(Levels, SettleCrossCheck, ::testing::ValuesIn(kSettleCases),
                         caseName<SettleCase>);

// Fields drawn at random from every kind, with holes, on each goal kind: the live settling and
// the rules drop the same balls.
TEST_F(FieldRulesCrossCheck, RandomFieldsSettleAlike) {
    // Plain colours, steel, animals, ice, power-ups, lightning, cloud; 0 is a hole.
    const int codes[] = {0, 0, 0, 0, 0, 1, 2, 3, 1, 2, 3, 8, 9, 19, 15, 26, 27};
    std::uint32_t state = 12345;
    auto draw = [&state](int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
    };
    int dropped = 0;
    for (int run = 0; run < 24; ++run) {
        const int mode = run % 3;
        std::vector<std::string> rows;
        for (int r = 0; r < 8; ++r) {
            std::string row;
            for (int c = 0; c < 11; ++c) {
                int code = codes[draw(static_cast<int>(std::size(codes)))];
                if (mode == 1 && r == 3 && c == 5) code = 25;  // the centre of a round field
                row += std::to_string(code) + (c < 10 ? " " : "");
            }
            rows.push_back(row);
        }
        SCOPED_TRACE("run " + std::to_string(run) + " mode " + std::to_string(mode));
        play(levelText(mode, rows));
        if (HasFatalFailure()) return;
        Cells predicted = rules::unsupportedBalls(liveGrid(), LevelData::GetTarget());
        const auto balls = ballsByCell();
        mainscript::Instance()->SeekAndDestroyAloneBall();
        engine_.runFrames(90);
        Cells live;
        for (const auto& [cell, h] : balls)
            if (!h || h->falling) live.push_back(cell);
        std::sort(predicted.begin(), predicted.end());
        EXPECT_EQ(live, predicted);
        dropped += static_cast<int>(live.size());
    }
    EXPECT_GT(dropped, 20) << "the fields had too little to drop to show anything";
}

// Shots at random balls of random fields (no power-up balls: the look-ahead does not run their
// effects) do what the look-ahead says.
TEST_F(FieldRulesCrossCheck, RandomShotsDoWhatTheLookAheadSays) {
    const int codes[] = {0, 0, 0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 8, 9, 10, 19, 20, 26, 27};
    const ItemColor colours[] = {ItemColor::BLUE, ItemColor::GREEN, ItemColor::RED};
    std::uint32_t state = 777;
    auto draw = [&state](int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
    };
    anyShot_ = true;
    int compared = 0, removing = 0;
    for (int run = 0; run < 24; ++run) {
        const int mode = run % 3;
        std::vector<std::string> rows;
        for (int r = 0; r < 5; ++r) {
            std::string row;
            for (int c = 0; c < 11; ++c) {
                int code = r == 0 && mode != 1 ? 1 + draw(3) : codes[draw(static_cast<int>(std::size(codes)))];
                if (mode == 1 && r == 2 && c == 5) code = 25;
                row += std::to_string(code) + (c < 10 ? " " : "");
            }
            rows.push_back(row);
        }
        SCOPED_TRACE("run " + std::to_string(run) + " mode " + std::to_string(mode));
        play(levelText(mode, rows));
        if (HasFatalFailure()) return;
        // Aim at the lowest ball of a column.
        const int col = 1 + draw(9);
        std::optional<GridCell> aim;
        for (int r = 0; r < creatorBall::Instance()->lastRow; ++r)
            if (ballAt(r, col)) aim = GridCell{r, col};
        if (!aim) continue;
        ShotResult result;
        fireAndCompare(*aim, colours[draw(3)], false, result);
        if (HasFatalFailure()) return;
        if (!result.compared) continue;
        ++compared;
        if (!result.predicted.removed.empty()) ++removing;
    }
    EXPECT_GE(compared, 12);
    EXPECT_GE(removing, 3);
}

// A real shot: where it is seated, and what it removes and drops, against the look-ahead.
struct ShotCase {
    const char* name;
    int mode;
    std::vector<std::string> rows;
    GridCell aimAt;  // the shot is aimed just below the ball of this cell
    ItemColor colour;
    bool colourBoost;
    std::vector<std::string> after;  // what the rules and the live field both leave
};

class ShotCrossCheck : public FieldRulesCrossCheck, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(ShotCrossCheck, ARealShotDoesWhatTheLookAheadSays) {
    const ShotCase& c = GetParam();
    play(levelText(c.mode, c.rows));
    if (HasFatalFailure()) return;
    ShotResult result;
    fireAndCompare(c.aimAt, c.colour, c.colourBoost, result);
    if (HasFatalFailure()) return;
    EXPECT_EQ(result.live, c.after);
}

const std::vector<ShotCase> kShotCases = {
    {"a group goes and what hung on it falls",
     2,
     {
         "9 0 0 0 0 3 0 0 8 21 1",
         "0 0 0 2 3 3 0 0 0 1 1",
     },
     {1, 4},
     ItemColor::RED,
     false,
     {"B . . . . . . . s ir b", ". . . . . . . . . b b"}},
    {"lightning clears its row",
     2,
     {
         "9 0 1 1 1 1 1 1 1 1 1",
         "0 0 0 0 26 0 2 2 2 0 0",
     },
     {1, 4},
     ItemColor::RED,
     false,
     {"B . b b b b b b b b b"}},
    {"ice beside the landing breaks",
     2,
     {
         "9 0 1 1 1 1 1 1 1 1 1",
         "0 0 0 0 2 21 0 0 0 0 0",
     },
     {1, 5},
     ItemColor::GREEN,
     false,
     {"B . b b b b b b b b b", ". . . . g r", ". . . . . . g"}},
    {"animals in the group are rescued",
     2,
     {
         "2 2 2 9 9 2 2 2 2 2 2",
     },
     {0, 4},
     ItemColor::BLUE,
     false,
     {"g g g . . g g g g g g"}},
    {"the colour-boost ball takes what it touches, steel stays",
     2,
     {
         "9 0 1 1 1 1 1 1 1 1 1",
         "0 0 0 8 2 0 0 0 0 0 0",
     },
     {1, 4},
     ItemColor::RED,
     true,
     {"B . b b b b b b b b b", ". . . s"}},
    // The field has not turned yet when the first shot stops; it turns once the shot is seated.
    {"a round field drops what hung on the group",
     1,
     {
         "0 0 0 0 0 0 0 0 0 0 0",
         "0 0 0 0 0 0 0 0 0 0 0",
         "0 0 1 3 2 25 0 0 0 0 0",
         "0 0 0 3 0 0 0 0 0 0 0",
     },
     {9, 3},
     ItemColor::RED,
     false,
     {"", "", "", "", "", "", "", "", ". . . . g x"}},
};

INSTANTIATE_TEST_SUITE_P(Levels, ShotCrossCheck, ::testing::ValuesIn(kShotCases),
                         caseName<ShotCase>);

// After its first shot a round field has turned: the next shot is seated by the screen's "up".
TEST_F(FieldRulesCrossCheck, ShotsOnATurnedRoundFieldAreSeatedAsTheRulesSay) {
    play(levelText(1, {
                          "0 0 0 0 0 0 0 0 0 0 0",
                          "0 0 0 4 4 1 1 0 0 0 0",
                          "0 0 1 2 2 25 3 3 5 0 0",
                          "0 0 0 5 5 2 1 4 0 0 0",
                          "0 0 0 0 0 0 0 0 0 0 0",
                      }));
    if (HasFatalFailure()) return;
    // Two shots that match nothing, then one beside the yellow pair.
    std::vector<float> turns;
    for (GridCell aim : {GridCell{9, 6}, GridCell{9, 7}, GridCell{9, 4}}) {
        SCOPED_TRACE("aimed at " + std::to_string(aim.row) + "," + std::to_string(aim.col));
        turns.push_back(gridFrame().turnDegrees());
        ShotResult result;
        fireAndCompare(aim, ItemColor::YELLOW, false, result);
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(turns[0], 0.0f);
    EXPECT_GT(std::abs(turns[1]), 1.0f) << "the field did not turn";
    EXPECT_GT(std::abs(turns[2]), 1.0f) << "the field did not turn";
}

}  // namespace
}  // namespace field

namespace field {
namespace {

// The cell nearest a ball's position: the one it rests in.
const Square* cellUnder(const Ball& ball) {
    const Square* best = nullptr;
    float bestDistance = 0;
    for (const Square* sq : creatorBall::Instance()->squares) {
        const float d = distance(sq->gameObject().position().xy(), ball.gameObject().position().xy());
        if (!best || d < bestDistance) best = sq, bestDistance = d;
    }
    return best;
}

std::string shippedLevel(int number) {
    std::ifstream in(std::string(GLIMMER_SOURCE_ASSETS) + "/Levels/" + std::to_string(number) + ".txt");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Shipped levels played shot after shot: after every settling, each resting ball's cell record is
// the cell it rests in. The support and colour searches on the grid, the power-ups and the goal all
// go by that record. The shipped Round and rescue levels have balls by the wall (whose colliders
// reach half a cell further) turned with the field, which a re-binding once seated in the cell
// beside their own.
TEST_F(FieldRulesCrossCheck, EverySeatedBallIsRecordedInTheCellItRestsIn) {
    const std::vector<engine::Vec2> aims = {{-2.5f, 2}, {2.4f, 2}, {-1.2f, 3}, {1.0f, 3}, {0, 2.5f},
                                            {-3.3f, 1.5f}, {3.3f, 1.5f}, {-0.6f, 3}, {0.6f, 3}, {2, 1}};
    int checked = 0;
    for (int level : {58, 62, 73}) {
        SCOPED_TRACE("level " + std::to_string(level));
        play(shippedLevel(level));
        if (HasFatalFailure()) return;
        for (std::size_t shot = 0; shot < 40 && flow::GameEvent::GameStatus() == flow::GameState::Playing; ++shot) {
            shoot(aims[(shot * 7 + static_cast<std::size_t>(level)) % aims.size()]);
            engine_.runUntil([] { return flow::GameEvent::GameStatus() != flow::GameState::Playing; }, 2);
            engine_.runUntil([] { return flow::GameEvent::GameStatus() == flow::GameState::Playing && !mainscript::Instance()->newBall; }, 10);
            engine_.runFrames(30);
            for (Ball* b : restingBalls()) {
                const Square* under = cellUnder(*b);
                ASSERT_EQ(b->square.get(), under)
                    << "after shot " << shot << ": a ball recorded in " << b->square->row << "," << b->square->col
                    << " rests in " << under->row << "," << under->col;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace field
