// The level reader: keyword lines, grid rows, the palette and its fallback, the goal totals, the
// failures with their "Levels/N:LINE: reason" text, and every shipped level read through the real
// resources.

#include "field/LevelData.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "field/LevelSessionHolder.h"
#include "player/LevelEditorBase.h"
#include "support/LogCapture.h"

namespace field {
namespace {

using testsupport::LogCapture;

using Palette = std::vector<ItemColor>;

// Function-local static, so the table is built once at first use and the reader tests need no
// asset folder. The reference stays valid for the whole run.
const std::vector<ItemKind>& table() {
    static const std::vector<ItemKind> items = player::LevelEditorBase::BuiltInDefaults().items;
    return items;
}

// Turns the session's map into a list indexed by key, so palettes can be compared in order. The
// default argument is evaluated at each call and so reads the level applied last. A gap in the
// keys gives an empty list: with keys 0 and 2 the size is 2, key 1 is not found, and the
// comparison with an expected palette fails.
Palette palette(const std::map<int, ItemColor>& dict = LevelData::colorsDict()) {
    Palette p;
    for (int key = 0; key < static_cast<int>(dict.size()); ++key) {
        auto it = dict.find(key);
        if (it == dict.end()) return {};  // keys must run 0, 1, 2, ...
        p.push_back(it->second);
    }
    return p;
}

// Dereferences without a check, so a fixture must have put a LevelSessionHolder into its scene
// before this is called.
LevelSession& live() { return *liveSession(); }

// Reads `text` as the level in play.
bool parse(const std::string& text) {
    // The item table and the source name are passed in by hand; "Levels/9" is the prefix that the
    // expected error texts below start with.
    const ParsedLevel level = LevelData::ProcessGameDataFromString(text, table(), "Levels/9");
    // Applied even when the read failed, because some tests look at the values that the lines
    // before the failing one have set.
    LevelData::apply(level, live());
    return level.ok();
}

const LevelSettings& settings() { return LevelData::Settings(); }

// An engine whose scene holds a level session, as the game scene does.
class SessionFixture : public ::testing::Test {
protected:
    // With the default configuration no asset folder is set, which is enough for tests that pass
    // their level text in directly; LevelFilesTest hands over a configuration with the real
    // assets.
    explicit SessionFixture(engine::EngineConfig cfg = {}) : eng_(cfg) {
        // Has to happen before the first parse(), since both live() and the static LevelData
        // accessors work on the session this component holds.
        eng_.world().createObject("Session")->addComponent<LevelSessionHolder>();
    }
    engine::Engine eng_;
};

class LevelDataTest : public SessionFixture {};

// ---- Keyword lines ------------------------------------------------------------------------------

struct LimitCase {
    const char* text;
    int colors;
    float limit;
};

TEST_F(LevelDataTest, ColorLimitIsNotALimitLine) {
    // The first row has no LIMIT line, so 40 is the amount a level gets by default; a reader that
    // found "LIMIT" inside "COLOR LIMIT" would disturb it. The third row shows a negative amount
    // being raised to 0, and the last two give both keywords in either order, so neither may
    // overwrite the other.
    const LimitCase cases[] = {
        {"COLOR LIMIT 3\n", 3, 40},
        {"LIMIT 0/25\n", 0, 25},
        {"LIMIT 0/-4\n", 0, 0},
        {"COLOR LIMIT 4\nLIMIT 0/31\n", 4, 31},
        {"LIMIT 0/18\nCOLOR LIMIT 5\n", 5, 18},
    };
    for (const LimitCase& c : cases) {
        ASSERT_TRUE(parse(c.text)) << c.text << LevelData::lastError();
        EXPECT_EQ(settings().colors, c.colors) << c.text;
        EXPECT_EQ(LevelData::LimitAmount(), c.limit) << c.text;
    }
}

struct FieldCase {
    const char* text;
    std::array<int, 3> stars;
};

TEST_F(LevelDataTest, NumbersMayCarryBlanksTabsAndCarriageReturns) {
    // Blanks around a number and the carriage return before the line end are tolerated, a sign is
    // accepted, and fields beyond the third are ignored. Dropping empty fields means
    // "100//200///300" still has exactly three.
    const FieldCase cases[] = {
        {"STARS 100/200/300\n", {100, 200, 300}},
        {"STARS  100 / 200 / 300 \n", {100, 200, 300}},
        {"STARS 100/\t200\t/300\r\n", {100, 200, 300}},
        {"STARS 100//200///300\n", {100, 200, 300}},  // empty fields are dropped
        {"STARS +7/-2/0\n", {7, -2, 0}},
        {"STARS 1/2/3/4\n", {1, 2, 3}},
    };
    for (const FieldCase& c : cases) {
        ASSERT_TRUE(parse(c.text)) << c.text << LevelData::lastError();
        const rules::StarThresholds& got = settings().stars;
        EXPECT_EQ((std::array<int, 3>{got.star1, got.star2, got.star3}), c.stars) << c.text;
    }
}

TEST_F(LevelDataTest, PowerupFlagsFollowTheirOrderAndIgnoreExtraFields) {
    ASSERT_TRUE(parse("POWERUPS 1/0/0/1\n"));
    EXPECT_EQ(LevelData::Settings().powerups, (std::array<int, 4>{1, 0, 0, 1}));  // fire and triple only
    ASSERT_TRUE(parse("POWERUPS 0/1/1/0/1/1\n"));
    EXPECT_EQ(LevelData::Settings().powerups, (std::array<int, 4>{0, 1, 1, 0}));
}

TEST_F(LevelDataTest, SizeModeAndAKeywordGivenTwiceTakesItsLastValue) {
    // MODE 0 is replaced by MODE 2, the limit 20 by 30 and the row count 70 by 60, while the
    // blanks around the slash in the first SIZE line do no harm.
    ASSERT_TRUE(parse("SIZE 11 / 70\nMODE 0\nLIMIT 0/20\nMODE 2\nLIMIT 0/30\nSIZE 11/60\n"));
    EXPECT_EQ(LevelData::Settings().maxCols, 11);
    EXPECT_EQ(LevelData::Settings().maxRows, 60);
    EXPECT_EQ(LevelData::LimitAmount(), 30);
    EXPECT_EQ(LevelData::GetTarget(), TargetType::RescuePets);
}

TEST_F(LevelDataTest, AKeywordNeedsItsBlankToBeAKeyword) {
    // "MODE2" is no keyword line, so it is a grid row, and not a number.
    EXPECT_FALSE(parse("MODE2\n"));
    EXPECT_EQ(LevelData::lastError(), "Levels/9:1: grid code \"MODE2\" is not a whole number");
}

TEST_F(LevelDataTest, LimitAmountSetterClampsNegativeValues) {
    // No level has been read here: the setter works on the fresh session of the fixture. -3.5
    // becomes 0, while 12 is stored as it is.
    LevelData::setLimitAmount(-3.5f);
    EXPECT_EQ(LevelData::LimitAmount(), 0);
    LevelData::setLimitAmount(12);
    EXPECT_EQ(LevelData::LimitAmount(), 12);
}

// ---- Grid rows ----------------------------------------------------------------------------------

TEST_F(LevelDataTest, GridRowsUseTheStrideInForceWhenTheyAreRead) {
    // No SIZE yet: the stride is 0, so the second row overwrites the first one's cell 0.
    ASSERT_TRUE(parse("1 2\n3\nSIZE 11/70\n4\n"));
    // A code lands on cell column + stride * row. With stride 0 the second row's 3 goes to 0 + 0 *
    // 1 = 0 and replaces the 1, while the 2 in cell 1 stays.
    EXPECT_EQ(LevelData::Settings().codes[0], 3);
    EXPECT_EQ(LevelData::Settings().codes[1], 2);
    // The row counter runs on across the SIZE line: the 4 is the third grid row, index 2, so it
    // lands on 0 + 11 * 2 = 22.
    EXPECT_EQ(LevelData::Settings().codes[22], 4);  // grid row 2 with stride 11
    // A row before this file's SIZE line has the stride 0 again: nothing of an earlier read stays.
    ASSERT_TRUE(parse("5 5\nSIZE 5/70\n6 6\n"));
    EXPECT_EQ(LevelData::Settings().codes[0], 5);
    EXPECT_EQ(LevelData::Settings().codes[1], 5);
    // The second grid row has index 1 and the stride is now 5, so its two codes land on cells 5
    // and 6.
    EXPECT_EQ(LevelData::Settings().codes[5], 6);
    EXPECT_EQ(LevelData::Settings().codes[6], 6);
}

TEST_F(LevelDataTest, ShortRowsLeaveTheirCellsEmptyAndLongRowsSpillIntoTheNextRow) {
    // Fills the first two rows with 2 beforehand, so that a cell the short row below fails to
    // clear would show up as a 2 instead of a 0.
    ASSERT_TRUE(parse("SIZE 11/70\n2 2 2 2 2 2 2 2 2 2 2\n2 2 2 2 2 2 2 2 2 2 2\n"));
    ASSERT_TRUE(parse("SIZE 11/70\n1 1 1\n"));
    EXPECT_EQ(std::vector<int>(LevelData::Settings().codes.begin(), LevelData::Settings().codes.begin() + 11),
              (std::vector<int>{1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Thirteen codes in a row of eleven: positions 11 and 12 run on into cells 11 and 12, the
    // first two of the next row. The 5 then takes cell 11 and the 4 in cell 12 remains.
    ASSERT_TRUE(parse("SIZE 11/70\n3 3 3 3 3 3 3 3 3 3 3 4 4\n5\n"));
    EXPECT_EQ(LevelData::Settings().codes[10], 3);
    EXPECT_EQ(LevelData::Settings().codes[11], 5);  // the spilled 4 is overwritten by the next row
    EXPECT_EQ(LevelData::Settings().codes[12], 4);
}

TEST_F(LevelDataTest, AShorterLevelKeepsNoRowsOfTheLevelReadBefore) {
    ASSERT_TRUE(parse("SIZE 11/70\n1\n2\n3\n"));
    ASSERT_TRUE(parse("SIZE 11/70\n4\n"));
    EXPECT_EQ(LevelData::Settings().codes[0], 4);
    // Cells 11 and 22 held the 2 and the 3 of the first read; the second text has only one grid
    // row, so they must be back at 0.
    EXPECT_EQ(LevelData::Settings().codes[11], 0);
    EXPECT_EQ(LevelData::Settings().codes[22], 0);
    EXPECT_EQ(LevelData::Settings().codes.size(), static_cast<std::size_t>(LevelData::kCells));
}

TEST_F(LevelDataTest, CrLfFilesReadLikeLfFiles) {
    // Has no blank line on purpose: turned into CRLF it would become a line holding only a
    // carriage return, which the reader rejects as a grid code (see the malformed lines below).
    const std::string lf = "MODE 2\nSIZE 11/70\nLIMIT 0/27\nSTARS 10/20/30\nPOWERUPS 1/1/0/0\n1 9 3\n0 5 10\n";
    std::string crlf;
    for (char ch : lf) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    ASSERT_TRUE(parse(lf));
    // A copy, since auto drops the reference; the next parse replaces the session's codes and
    // there would be nothing left to compare with.
    const auto map = LevelData::Settings().codes;
    const Palette pal = palette();
    const int total = LevelData::GetTotalTargetCount();
    ASSERT_TRUE(parse(crlf)) << LevelData::lastError();
    EXPECT_EQ(LevelData::Settings().codes, map);
    EXPECT_EQ(palette(), pal);
    EXPECT_EQ(LevelData::GetTotalTargetCount(), total);
    EXPECT_EQ(LevelData::LimitAmount(), 27);
    EXPECT_EQ(LevelData::Settings().stars.star3, 30);
    EXPECT_EQ(LevelData::Settings().powerups, (std::array<int, 4>{1, 1, 0, 0}));
}

// ---- Palette ------------------------------------------------------------------------------------

struct PaletteCase {
    const char* grid;
    Palette expected;
};

TEST_F(LevelDataTest, PaletteListsPlainColoursInOrderOfFirstAppearance) {
    // In the first grid 5, 3 and 1 appear in that order, giving yellow, red, blue; repeats add
    // nothing. COLOR LIMIT 5 is set for each case to show that it does not pad a palette taken
    // from the grid: the last case keeps its single colour.
    const PaletteCase cases[] = {
        {"5 3 5 3\n1 3\n", {ItemColor::YELLOW, ItemColor::RED, ItemColor::BLUE}},
        {"0 0 11\n2 9\n", {ItemColor::RED, ItemColor::GREEN, ItemColor::BLUE}},  // cubs count by colour
        // random, steel, power-up, ice, centre, lightning and cloud balls name no colour
        {"7 8 15 19 25 26 27 6\n", {ItemColor::ORANGE}},
        {"4 4 4\n4\n", {ItemColor::VIOLET}},
    };
    for (const PaletteCase& c : cases) {
        ASSERT_TRUE(parse(std::string("SIZE 11/70\nCOLOR LIMIT 5\n") + c.grid)) << c.grid;
        EXPECT_EQ(palette(), c.expected) << c.grid;
    }
}

TEST_F(LevelDataTest, FallbackPaletteWhenTheGridNamesNoColour) {
    // The colours that may follow the fixed yellow and red. Their order is random, so the test
    // checks membership and not position.
    const Palette drawn = {ItemColor::BLUE, ItemColor::GREEN, ItemColor::VIOLET};
    // The lowest int as a colour count plays the two colours, without overflowing on the way.
    for (int count : {INT_MIN, -3, 0, 2, 3, 4, 5}) {
        // Codes 0, 7 and 8 name no plain colour, which is what sends the reader to the fallback
        // palette.
        ASSERT_TRUE(parse("SIZE 11/70\nCOLOR LIMIT " + std::to_string(count) + "\n0 7 8 0\n"));
        const Palette p = palette();
        // Counts below two are raised to two: -3 gives yellow and red, while 4 gives those two and
        // two of the three drawn colours.
        ASSERT_EQ(p.size(), static_cast<std::size_t>(std::max(2, count))) << count;
        EXPECT_EQ(p[0], ItemColor::YELLOW);
        EXPECT_EQ(p[1], ItemColor::RED);
        // A set drops duplicates, so equal sizes prove that no colour was drawn twice.
        const std::set<ItemColor> distinct(p.begin(), p.end());
        EXPECT_EQ(distinct.size(), p.size()) << count;
        for (std::size_t i = 2; i < p.size(); ++i)
            EXPECT_NE(std::find(drawn.begin(), drawn.end(), p[i]), drawn.end()) << count;
    }
}

TEST_F(LevelDataTest, FallbackPaletteDrawsFromTheSeededGenerator) {
    std::set<Palette> orders;
    for (int run = 0; run < 2; ++run) {
        // The same seed before each read has to give the same draw, so both palettes fall together
        // into one set entry. A draw from any other random source could leave two.
        eng_.random().reseed(99);
        ASSERT_TRUE(parse("SIZE 11/70\nCOLOR LIMIT 5\n0\n"));
        orders.insert(palette());
    }
    EXPECT_EQ(orders.size(), 1u);
}

TEST_F(LevelDataTest, TooLargeAColorLimitStopsAtFiveColoursWithALogLine) {
    for (int count : {6, 9, 1000}) {
        // Created anew for each count and before the read, so the warning found further down
        // belongs to this count and not to an earlier pass.
        LogCapture log(engine::LogLevel::Warning);
        ASSERT_TRUE(parse("SIZE 11/70\nCOLOR LIMIT " + std::to_string(count) + "\n0 0\n"));
        const Palette p = palette();
        // Five is the ceiling because the fallback has yellow, red and the three drawn colours to
        // give; orange is not among them, as the check below confirms.
        EXPECT_EQ(p.size(), 5u) << count;
        EXPECT_EQ(std::set<ItemColor>(p.begin(), p.end()).size(), 5u) << count;
        EXPECT_EQ(std::count(p.begin(), p.end(), ItemColor::ORANGE), 0) << count;
        EXPECT_TRUE(log.contains("Levels/9: COLOR LIMIT " + std::to_string(count))) << count;
    }
}

TEST_F(LevelDataTest, EachFullReadHasItsOwnPalette) {
    ASSERT_TRUE(parse("SIZE 11/70\n1 2\n"));
    ASSERT_EQ(palette().size(), 2u);
    ASSERT_TRUE(parse("SIZE 11/70\n3\n"));
    // A palette merged with the one before would still hold the blue and green of the first read.
    EXPECT_EQ(palette(), (Palette{ItemColor::RED}));
}

// ---- Goal kinds and totals ----------------------------------------------------------------------

struct GoalCase {
    const char* text;
    TargetType type;
    bool counter;
    int total;
};

TEST_F(LevelDataTest, EveryGoalKindGetsItsCounterAndTotal) {
    // The Top total is 6 whatever the grid holds, and the Round total is 1, with the 9 in that
    // grid adding nothing. A rescue total counts the animals: 9, 10, 14 and 11 make 4. Goal kind 7
    // still loads, but without a counter and with total 0.
    const GoalCase cases[] = {
        {"MODE 0\nSIZE 11/70\n0 1 0 2\n9 9\n", TargetType::Top, true, 6},
        {"MODE 1\nSIZE 11/70\n1 25 1\n9\n", TargetType::Round, true, 1},
        {"MODE 2\nSIZE 11/70\n9 1 10\n0 14 3 11\n", TargetType::RescuePets, true, 4},
        {"MODE 2\nSIZE 11/70\n0 0 0\n", TargetType::RescuePets, true, 0},
        {"MODE 7\nSIZE 11/70\n9\n", static_cast<TargetType>(7), false, 0},
    };
    for (const GoalCase& c : cases) {
        LogCapture log(engine::LogLevel::Error);
        ASSERT_TRUE(parse(c.text)) << c.text;
        // A kind outside the enumeration is read, and said to have no counter.
        EXPECT_EQ(log.contains("goal kind 7 is unknown"), !c.counter) << c.text;
        // Asserted, not expected, because the checks that follow call through the pointer.
        ASSERT_TRUE(live().targetManager) << c.text;
        EXPECT_EQ(LevelData::GetTarget(), c.type) << c.text;
        EXPECT_EQ(live().targetManager->HasCounter(), c.counter) << c.text;
        EXPECT_EQ(LevelData::GetTotalTargetCount(), c.total) << c.text;
        EXPECT_EQ(LevelData::GetTargetCount(), 0) << c.text;
        EXPECT_EQ(LevelData::IsTargetCubs(), c.type == TargetType::RescuePets) << c.text;
    }
}

TEST_F(LevelDataTest, ReadingTheLevelAgainStartsTheCountFromZero) {
    const std::string level = "MODE 2\nSIZE 11/70\n9 9 9 9 9\n";
    ASSERT_TRUE(parse(level));
    // The count has to be above zero before the second read, otherwise a missing reset would go
    // unnoticed.
    LevelData::AddTargetCount(3);
    ASSERT_EQ(LevelData::GetTargetCount(), 3);
    ASSERT_TRUE(parse(level));
    EXPECT_EQ(LevelData::GetTargetCount(), 0);
    EXPECT_EQ(LevelData::GetTotalTargetCount(), 5);
}

TEST_F(LevelDataTest, CheckTargetCompleteNeedsTheGoalAndAStar) {
    // No manager, no goal.
    EXPECT_FALSE(LevelData::CheckTargetComplete(3));
    EXPECT_FALSE(LevelData::IsTargetCubs());
    // An empty rescue level is complete at once, but only with a star.
    ASSERT_TRUE(parse("MODE 2\nSIZE 11/70\n0\n"));
    EXPECT_FALSE(LevelData::CheckTargetComplete(0));
    EXPECT_TRUE(LevelData::CheckTargetComplete(1));
    EXPECT_FALSE(LevelData::CheckTargetComplete());  // no field controller: no star earned
    // Two animals: the goal needs both.
    ASSERT_TRUE(parse("MODE 2\nSIZE 11/70\n9 12\n"));
    LevelData::AddTargetCount(1);
    // One of two animals is home: two stars do not make up for the unfinished goal.
    EXPECT_FALSE(LevelData::CheckTargetComplete(2));
    LevelData::AddTargetCount(1);
    EXPECT_TRUE(LevelData::CheckTargetComplete(2));
}

TEST_F(LevelDataTest, TopAndRoundGoalsAreCountedByTheFieldsReports) {
    ASSERT_TRUE(parse("MODE 0\nSIZE 11/70\n0 1 0\n"));
    // Five of the six stars needed. The centre-ball report that follows would be the sixth if it
    // were counted here, so the failed check shows that it was ignored.
    for (int i = 0; i < 5; ++i) LevelData::TargetStarArrived();
    LevelData::OnlyCentreBallLeft();  // not a round level: no effect
    EXPECT_FALSE(LevelData::CheckTargetComplete(1));
    LevelData::TargetStarArrived();
    EXPECT_TRUE(LevelData::CheckTargetComplete(1));

    ASSERT_TRUE(parse("MODE 1\nSIZE 11/70\n1 25 1\n"));
    // The Round total is 1, so one star counted by mistake would already complete the level.
    LevelData::TargetStarArrived();  // not a top level: no effect
    EXPECT_FALSE(LevelData::CheckTargetComplete(1));
    LevelData::OnlyCentreBallLeft();
    // Reported twice on purpose: the count must stay at 1 and not add up with each report.
    LevelData::OnlyCentreBallLeft();
    EXPECT_EQ(LevelData::GetTargetCount(), 1);
    EXPECT_TRUE(LevelData::CheckTargetComplete(1));
}

// ---- The quick reader ---------------------------------------------------------------------------

TEST_F(LevelDataTest, QuickReaderTakesOnlyTheGoalAndChangesNothing) {
    // The values differ from those in the quick reader's text in goal, size, limit, stars and
    // powerups, so any of them leaking into the session would be seen below.
    ASSERT_TRUE(parse("MODE 2\nSIZE 11/70\nLIMIT 0/22\nSTARS 1/2/3\nPOWERUPS 1/1/1/1\n4 4\n"));
    const auto map = LevelData::Settings().codes;
    const GoalRead read = LevelData::ProcesDataFromString("MODE 0\nSIZE 5/5\nLIMIT 0/9\nSTARS 7/8/9\nPOWERUPS 0/0/0/0\n1 1\n");
    ASSERT_TRUE(read.ok());
    // The goal comes back in the result only; the session's own goal, checked next, is still the
    // one from the full read.
    EXPECT_EQ(read.goal, TargetType::Top);
    EXPECT_EQ(LevelData::GetTarget(), TargetType::RescuePets);
    EXPECT_EQ(LevelData::Settings().codes, map);
    EXPECT_EQ(LevelData::Settings().maxCols, 11);
    EXPECT_EQ(LevelData::Settings().maxRows, 70);
    EXPECT_EQ(LevelData::LimitAmount(), 22);
    EXPECT_EQ(LevelData::Settings().stars.star1, 1);
    EXPECT_EQ(LevelData::Settings().powerups, (std::array<int, 4>{1, 1, 1, 1}));
    EXPECT_EQ(palette().size(), 1u);
    // A text without a MODE line names no goal; one that breaks off says where.
    EXPECT_EQ(LevelData::ProcesDataFromString("SIZE 11/70\n").goal, std::nullopt);
    const GoalRead bad = LevelData::ProcesDataFromString("MODE 1\nMODE x\n", "Levels/5");
    EXPECT_EQ(bad.error, "Levels/5:2: MODE value \"x\" is not a whole number");
}

// ---- Failures -----------------------------------------------------------------------------------

struct BadCase {
    std::string text;
    std::string error;
};

TEST_F(LevelDataTest, MalformedLinesFailWithTheirLineAndReason) {
    std::string tooDeep = "SIZE 11/80\n";
    for (int r = 0; r < 71; ++r) tooDeep += "0\n";
    const BadCase cases[] = {
        {"MODE two\n", "Levels/9:1: MODE value \"two\" is not a whole number"},
        {"MODE 2\nSIZE 11\n", "Levels/9:2: SIZE needs 2 fields (columns / rows), found 1"},
        {"LIMIT 25\n", "Levels/9:1: LIMIT needs 2 fields (limit kind / amount), found 1"},
        {"STARS 1/2\n", "Levels/9:1: STARS needs 3 fields (star1 / star2 / star3), found 2"},
        {"POWERUPS 1/1/x/1\n", "Levels/9:1: POWERUPS value \"x\" is not a whole number"},
        {"COLOR LIMIT 3.5\n", "Levels/9:1: COLOR LIMIT value \"3.5\" is not a whole number"},
        {"SIZE 11/70\n1 x 2\n", "Levels/9:2: grid code \"x\" is not a whole number"},
        {"SIZE 11/70\n\n\n1 99\n", "Levels/9:4: grid code 99 is not in the item-kind table (codes 0 to 27)"},
        {"SIZE 11/70\n-1\n", "Levels/9:2: grid code -1 is not in the item-kind table (codes 0 to 27)"},
        {"SIZE 11/70\n1 2\r\n\r\n", "Levels/9:3: grid code \"\\r\" is not a whole number"},  // a line of only CR
        {"SIZE 11/70\n1\n   \n1\n", "Levels/9:3: the grid row holds no code"},
        {"SIZE 11/70\n99999999999\n", "Levels/9:2: grid code \"99999999999\" is not a whole number"},
        {tooDeep, "Levels/9:72: grid row 70, position 0 falls on cell 770, outside the 770-cell grid"},
    };
    for (const BadCase& c : cases) {
        // A fresh capture for each case: the message has to reach the log as well as lastError(),
        // and from this very read.
        LogCapture log(engine::LogLevel::Warning);
        EXPECT_FALSE(parse(c.text)) << c.text;
        EXPECT_EQ(LevelData::lastError(), c.error) << c.text;
        EXPECT_TRUE(log.contains(c.error)) << c.text;
    }
}

TEST_F(LevelDataTest, AFailedLoadKeepsWhatItsEarlierLinesAndFieldsSet) {
    ASSERT_FALSE(parse("MODE 2\nLIMIT 0/22\nSIZE 11/70\n9 1\nSTARS 5/6\nPOWERUPS 1/1/1/1\n"));
    EXPECT_EQ(LevelData::lastError(), "Levels/9:5: STARS needs 3 fields (star1 / star2 / star3), found 2");
    EXPECT_EQ(LevelData::LimitAmount(), 22);
    EXPECT_EQ(LevelData::Settings().codes[0], 9);
    // The two fields present are stored before the missing third one is noticed, so star3 alone
    // keeps its 0.
    EXPECT_EQ(LevelData::Settings().stars.star1, 5);
    EXPECT_EQ(LevelData::Settings().stars.star2, 6);
    EXPECT_EQ(LevelData::Settings().stars.star3, 0);
    EXPECT_EQ(LevelData::Settings().powerups, (std::array<int, 4>{}));
    // The goal total is handed over only by a load that succeeds.
    EXPECT_EQ(LevelData::GetTotalTargetCount(), 0);
    // A good load afterwards clears the error.
    ASSERT_TRUE(parse("MODE 2\n"));
    EXPECT_EQ(LevelData::lastError(), "");
}

TEST_F(LevelDataTest, WithoutAnItemTableGridRowsFail) {
    // Calls the reader directly because parse() always passes the built-in table. Even code 0, an
    // empty cell, has to be looked up, so the very first grid code fails.
    const ParsedLevel level = LevelData::ProcessGameDataFromString("SIZE 11/70\n0 1\n", std::vector<ItemKind>{}, "Levels/4");
    EXPECT_FALSE(level.ok());
    EXPECT_EQ(level.error, "Levels/4:2: no item-kind table is loaded to look grid code 0 up");
}

// ---- Through the resources ----------------------------------------------------------------------

class LevelFilesTest : public SessionFixture {
protected:
    LevelFilesTest() : SessionFixture(config()) {}
    // Static, because the constructor calls it to build the argument for its base class, before
    // this object's own part exists.
    static engine::EngineConfig config() {
        engine::EngineConfig cfg;
        cfg.assetDir = GLIMMER_SOURCE_ASSETS;
        return cfg;
    }
    void SetUp() override {
        // The loads below take no item table as an argument, so the shared one must be created
        // from the resources before the first of them.
        player::LevelEditorBase::Create(eng_.resources());
    }
    // Reads the level as the game does: the one stored under "OpenLevel".
    bool load(int level) {
        eng_.prefs().setInt("OpenLevel", level);
        // nullptr selects the overload that takes a callback and applies the level to the session.
        // A literal 0 would pick the overload taking a level number, which returns a ParsedLevel
        // instead.
        return LevelData::LoadLevel(nullptr);
    }
};

TEST_F(LevelFilesTest, ResourcePathIsTheFolderAndTheNumber) {
    EXPECT_EQ(LevelData::LevelResourcePath(27), "Levels/27");
    EXPECT_EQ(LevelData::LevelResourcePath(1), "Levels/1");
}

TEST_F(LevelFilesTest, AMissingLevelFailsAndChangesNothing) {
    ASSERT_TRUE(load(1));
    // Copied before the failing load, so the comparisons below are against level 1 as it was and
    // not against the session itself.
    const auto map = LevelData::Settings().codes;
    const int star1 = LevelData::Settings().stars.star1;
    const float limit = LevelData::LimitAmount();
    LogCapture log(engine::LogLevel::Warning);
    EXPECT_FALSE(load(999));
    EXPECT_EQ(LevelData::lastError(), "Levels/999: no such level resource");
    EXPECT_TRUE(log.contains("Levels/999: no such level resource"));
    EXPECT_EQ(LevelData::Settings().codes, map);
    EXPECT_EQ(LevelData::Settings().stars.star1, star1);
    EXPECT_EQ(LevelData::LimitAmount(), limit);
    // The readers that take a level number return the failure in their result, with the same
    // wording as the load through "OpenLevel".
    EXPECT_EQ(LevelData::LoadDataFromLocal(997).error, "Levels/997: no such level resource");
    EXPECT_EQ(LevelData::LoadLevel(998).error, "Levels/998: no such level resource");
}

TEST_F(LevelFilesTest, ErrorsNameTheLevelResourceOrTheFileStandingInForIt) {
    eng_.resources().overrideText("Levels/41", "MODE 2\nSIZE 11/70\n1 2 3\n1 oops\n");
    EXPECT_FALSE(load(41));
    EXPECT_EQ(LevelData::lastError(), "Levels/41:4: grid code \"oops\" is not a whole number");
    // The third argument names where the text came from, and errors then show that name in place
    // of "Levels/7".
    eng_.resources().overrideText("Levels/7", "MODE x\n", "/home/me/draft.txt");
    EXPECT_EQ(LevelData::LoadLevel(7).error, "/home/me/draft.txt:1: MODE value \"x\" is not a whole number");
    const ParsedLevel draft = LevelData::LoadDataFromLocal(7);
    // rfind with position 0 can only match at the start, so this is a "begins with" test.
    EXPECT_EQ(draft.error.rfind("/home/me/draft.txt:1: ", 0), 0u) << draft.error;
}

TEST_F(LevelFilesTest, FullReaderTakesTheOpenLevelAndCallsBackWithRowsAndColumns) {
    struct Case {
        int openLevel;  // stored under "OpenLevel"; -1: absent
        TargetType goal;
    };
    eng_.resources().overrideText("Levels/1", "MODE 2\nSIZE 11/70\n9\n");
    eng_.resources().overrideText("Levels/5", "MODE 0\nSIZE 11/64\n0 1\n");
    // An absent entry and a stored 0 both open level 1, whose goal is RescuePets; 5 opens level 5
    // with its Top goal.
    for (const Case c : {Case{-1, TargetType::RescuePets}, Case{0, TargetType::RescuePets}, Case{5, TargetType::Top}}) {
        if (c.openLevel < 0) eng_.prefs().deleteKey("OpenLevel");
        else eng_.prefs().setInt("OpenLevel", c.openLevel);
        // -1 can come from neither text, so the checks on rows and cols also prove that the
        // callback ran.
        int rows = -1, cols = -1;
        // The callback gets rows first and columns second, the reverse of the SIZE line: "SIZE
        // 11/64" arrives as (64, 11).
        ASSERT_TRUE(LevelData::LoadLevel([&](int maxrows, int maxcols) {
            rows = maxrows;
            cols = maxcols;
        }));
        EXPECT_EQ(LevelData::GetTarget(), c.goal) << c.openLevel;
        EXPECT_EQ(cols, 11) << c.openLevel;
        EXPECT_EQ(rows, c.goal == TargetType::Top ? 64 : 70) << c.openLevel;
    }
    // Neither the overrides above nor the shipped levels provide Levels/404, so the load fails and
    // the callback must stay uncalled.
    eng_.prefs().setInt("OpenLevel", 404);
    bool called = false;
    EXPECT_FALSE(LevelData::LoadLevel([&](int, int) { called = true; }));
    EXPECT_FALSE(called);
}

// The levels of the map: Levels/1 up to the first one missing.
int mapLevelCount(engine::Engine& eng) {
    // Counts upwards without gaps: if Levels/40 were missing the result would be 39, whatever
    // follows, and the asserts on 100 below would fail.
    int n = 0;
    while (eng.resources().loadText(LevelData::LevelResourcePath(n + 1))) ++n;
    return n;
}

TEST_F(LevelFilesTest, QuickReaderGivesTheGoalOfEachShippedLevel) {
    // The campaign starts with animals to rescue, brings the Top goal at level 6 and the Round
    // goal at level 14, and keeps all three in play from then on.
    std::vector<TargetType> goals;
    const int levels = mapLevelCount(eng_);
    ASSERT_EQ(levels, 100);
    for (int level = 1; level <= levels; ++level) goals.push_back(LevelData::GetTargetOnLevel(level));
    // Gives the level number, one above the index, where a goal kind first appears. A kind that
    // does not occur gives 101 for 100 levels and so fails its check.
    auto first = [&](TargetType t) { return std::find(goals.begin(), goals.end(), t) - goals.begin() + 1; };
    EXPECT_EQ(first(TargetType::RescuePets), 1);
    EXPECT_EQ(first(TargetType::Top), 6);
    EXPECT_EQ(first(TargetType::Round), 14);
    for (TargetType t : {TargetType::RescuePets, TargetType::Top, TargetType::Round})
        EXPECT_GE(std::count(goals.begin(), goals.end(), t), 15);
}

// Every shipped level loads with a goal counter, plays the three to five colours that its COLOR
// LIMIT names, writes all 70 rows of 11 codes, and keeps the shapes its goal kind needs.
TEST_F(LevelFilesTest, EveryShippedLevelLoadsAndIsPlayable) {
    const auto& items = player::LevelEditorBase::THIS()->items;
    const int levels = mapLevelCount(eng_);
    ASSERT_EQ(levels, 100);
    for (int level = 1; level <= levels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        std::optional<std::string> text = eng_.resources().loadText(LevelData::LevelResourcePath(level));
        ASSERT_TRUE(text);
        ASSERT_TRUE(load(level)) << LevelData::lastError();
        ASSERT_TRUE(live().targetManager && live().targetManager->HasCounter());
        const LevelSettings& read = LevelData::Settings();
        EXPECT_EQ(read.maxCols, 11);
        EXPECT_EQ(read.maxRows, 70);
        // Move limits are measured (tools/levelgen): tight on the quick levels, never open-ended.
        EXPECT_GE(LevelData::LimitAmount(), 5);
        EXPECT_LE(LevelData::LimitAmount(), 70);
        EXPECT_GE(palette().size(), 3u);
        EXPECT_LE(palette().size(), 5u);
        // The palette comes from the colours present in the grid, so equality means that the level
        // uses exactly as many as its COLOR LIMIT states.
        EXPECT_EQ(static_cast<int>(palette().size()), read.colors);
        EXPECT_LT(0, read.stars.star1);
        EXPECT_LT(read.stars.star1, read.stars.star2);
        EXPECT_LT(read.stars.star2, read.stars.star3);
        if (level == 1) {
            EXPECT_EQ(read.powerups, (std::array<int, 4>{}));
        }

        // 70 grid rows of 11 codes each.
        std::istringstream lines(*text);
        std::string line;
        int gridRows = 0;
        while (std::getline(lines, line)) {
            // Keyword lines start with a capital letter and grid rows with a number, so the first
            // character is enough to tell them apart.
            if (line.empty() || std::isupper(static_cast<unsigned char>(line[0]))) continue;
            ++gridRows;
            std::istringstream codes(line);
            int n = 0;
            // Extraction stops at the end of the line or at the first thing that is no number, so
            // a stray word would also show as a count below 11.
            for (int v; codes >> v;) ++n;
            EXPECT_EQ(n, 11) << line;
        }
        EXPECT_EQ(gridRows, 70);

        // Looks the cell's code up as an index into the item table; the load has succeeded, so the
        // code is known to lie within it. The return type is spelled out because the lambda would
        // otherwise return a copy of the ItemKind.
        auto kindAt = [&](int r, int c) -> const ItemKind& { return items[static_cast<std::size_t>(LevelData::Settings().codes[static_cast<std::size_t>(c + 11 * r)])]; };
        int balls = 0, centres = 0, emptyTop = 0;
        for (int r = 0; r < 70; ++r)
            for (int c = 0; c < 11; ++c) {
                const int v = LevelData::Settings().codes[static_cast<std::size_t>(c + 11 * r)];
                // Each comparison yields 0 or 1, so the sums count the cells that are not empty,
                // the centre balls and, for row 0 only, the empty cells.
                balls += v != 0;
                centres += kindAt(r, c).itemType == ItemTypes::Rotation;
                if (r == 0) emptyTop += v == 0;
            }
        switch (LevelData::GetTarget()) {
            case TargetType::RescuePets: {
                EXPECT_GT(LevelData::GetTotalTargetCount(), 0);
                EXPECT_LE(LevelData::GetTotalTargetCount(), 4);
                int upperCubs = 0;  // the animals wait in the upper rows
                for (int r = 0; r < 8; ++r)
                    for (int c = 0; c < 11; ++c) upperCubs += kindAt(r, c).itemType == ItemTypes::Cub;
                // Equal to the total over the whole grid, so no animal sits below the eighth row.
                EXPECT_EQ(upperCubs, LevelData::GetTotalTargetCount());
                break;
            }
            case TargetType::Top:
                // Markers of empty top cells count at load; fewer than six leaves something to do.
                EXPECT_EQ(LevelData::GetTotalTargetCount(), 6);
                EXPECT_LT(emptyTop, 6);
                break;
            case TargetType::Round:
                EXPECT_EQ(LevelData::GetTotalTargetCount(), 1);
                EXPECT_EQ(centres, 1);
                // Row 4, column 5 is cell 5 + 11 * 4 = 49. Together with the count of one above,
                // this means that the only centre ball is in that place.
                EXPECT_EQ(kindAt(4, 5).itemType, ItemTypes::Rotation);  // the centre ball the disc turns about
                break;
        }
        // A centre ball belongs to Round levels only, so the other two goal kinds must have none.
        if (LevelData::GetTarget() != TargetType::Round) {
            EXPECT_EQ(centres, 0);
        }
        EXPECT_GE(balls, 30);
        EXPECT_LE(balls, 140);
    }
}

}  // namespace
}  // namespace field
