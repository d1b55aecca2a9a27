// The editor's level file: what it writes reads back the same and is what the game's reader
// takes; faulty text names its line; and the automated player's summary line is read into a run.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "content/LevelFile.h"
#include "content/LevelMeasure.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "field/LevelData.h"
#include "player/LevelEditorBase.h"

namespace content {
namespace {

// Paints the last cell of an even row (column 10) and of an odd row (column 9), and leaves rows 2
// to 4 empty above row 5, so a round trip must keep both row lengths and the gap. The highest
// painted row is 5, which makes usedRows() 6.
LevelFile sample() {
    LevelFile l;
    l.mode = 0;
    l.moves = 27;
    l.colours = 5;
    l.stars = {300, 800, 1200};
    l.powerups = {1, 0, 1, 0};
    l.paint(0, 0, 3);
    l.paint(0, 10, 11);
    l.paint(1, 9, 21);
    l.paint(5, 4, 26);
    return l;
}

TEST(LevelFileTest, WrittenTextReadsBackTheSameLevel) {
    const LevelFile l = sample();
    std::string error;
    const auto back = LevelFile::parse(l.text(), &error);
    ASSERT_TRUE(back) << error;
    // Equal texts compare all that is written in one go; the single fields below catch a value
    // that writing and reading would both get wrong in the same way.
    EXPECT_EQ(back->text(), l.text());
    EXPECT_EQ(back->mode, 0);
    EXPECT_EQ(back->moves, 27);
    EXPECT_EQ(back->stars[2], 1200);
    EXPECT_EQ(back->code(1, 9), 21);
    EXPECT_EQ(back->usedRows(), 6);
}

TEST(LevelFileTest, TheGamesReaderTakesTheWrittenText) {
    const LevelFile l = sample();
    const field::ParsedLevel read = field::LevelData::ProcessGameDataFromString(l.text(), player::LevelEditorBase::BuiltInDefaults().items);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_TRUE(read.namesGoal);
    EXPECT_EQ(read.settings.goal, field::TargetType::Top);
    EXPECT_FLOAT_EQ(read.settings.limit, 27.0f);
    EXPECT_EQ(read.settings.stars.star3, 1200);
    EXPECT_EQ(read.settings.powerups[2], 1);
    EXPECT_EQ(read.settings.codes[10], 11);
    // The game keeps the grid in one array with 11 places for each row, even for the ten-cell odd
    // rows: row 1, column 9 is at 1 * 11 + 9 = 20.
    EXPECT_EQ(read.settings.codes[9 + 11], 21);
}

TEST(LevelFileTest, EveryShippedLevelReadsAndWritesBackUnchanged) {
    // Counts up from 1 until a number has no file, so levels added after the last one are covered
    // without a change here.
    for (int n = 1;; ++n) {
        std::ifstream in(std::string(GLIMMER_SOURCE_ASSETS) + "/Levels/" + std::to_string(n) + ".txt");
        if (!in) break;
        std::stringstream text;
        text << in.rdbuf();
        const auto level = LevelFile::parse(text.str());
        ASSERT_TRUE(level) << n;
        // Compares two written texts, not the file's own bytes, so a shipped file may be laid out
        // differently from what text() writes.
        const auto again = LevelFile::parse(level->text());
        ASSERT_TRUE(again) << n;
        EXPECT_EQ(again->text(), level->text()) << n;
    }
}

TEST(LevelFileTest, FaultyTextNamesItsLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"MODE 2\nMODE x\n", "line 2: MODE needs 0, 1 or 2"},
        {"SIZE 11/70\n1 2 99\n", "line 2: grid code \"99\" is not an item code"},
        {"SIZE 11/70\n1 2 -1\n", "line 2: grid code \"-1\" is not an item code"},
        {"STARS 1/2\n", "line 1: STARS needs three scores"},
        {"LIMIT 0\n", "line 1: LIMIT needs kind/moves"},
        {"SIZE 12/70\n", "line 1: SIZE needs 11/70"},
        {"0 0 0 0 0 0 0 0 0 0 0 0\n", "line 1: the grid is larger than 11 x 70"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(LevelFile::parse(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(LevelFileTest, PaintKeepsToTheGridAndTheCodes) {
    LevelFile l;
    EXPECT_TRUE(l.paint(0, 10, 5));
    EXPECT_FALSE(l.paint(1, 10, 5)) << "odd rows hold ten cells";
    EXPECT_FALSE(l.paint(70, 0, 5));
    EXPECT_FALSE(l.paint(0, 0, 28));
    EXPECT_FALSE(l.paint(0, -1, 1));
    // Shows that the refused calls left nothing behind: had the one at row 1 painted, this would
    // be 2.
    EXPECT_EQ(l.usedRows(), 1);
}

TEST(LevelMeasureTest, ReadsTheAutomatedPlayersSummary) {
    LevelMeasure::Run run;
    // A log line stands before the summary, so the reader has to find the summary inside the
    // output.
    ASSERT_TRUE(LevelMeasure::readSummary("[info] x\nlevel 999: WinMenu after 17 shots, score 2380, stars 2 (the level ended)\n", run));
    EXPECT_EQ(run.moves, 17);
    EXPECT_EQ(run.score, 2380);
    EXPECT_FALSE(LevelMeasure::readSummary("Segmentation fault\n", run));
}

TEST(LevelMeasureTest, NoAutomatedPlayerIsAnErrorNotARun) {
    LevelMeasure m("/nonexistent/glimmer-autoplay", GLIMMER_SOURCE_ASSETS, ::testing::TempDir() + "measure");
    // The program's path names nothing, so start() must fail at once and leave its reason in
    // error().
    EXPECT_FALSE(m.start("MODE 2\n", 5));
    EXPECT_NE(m.error().find("no automated player"), std::string::npos);
    EXPECT_FALSE(m.running());
}

}  // namespace
}  // namespace content
