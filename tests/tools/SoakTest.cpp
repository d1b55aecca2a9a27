// The soak's judgement of a run (how its child ended and what the automated player recorded), its
// per-run record lines, its table, and the real command on a small sample: a crash, a hang and an
// unwinnable end each count as a fault and set the exit status.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "SoakRun.h"

namespace soak {
namespace {

// The moves are the same in every record, 30 allowed less 18 left, which gives the 12 moves used
// that the record-line and table tests expect. Tests vary only the state, the balls left and the
// reason.
PlayRecord ended(const std::string& state, int ballsLeft, const std::string& reason = "the level ended") {
    PlayRecord r;
    r.state = state;
    r.reason = reason;
    r.shots = 12;
    r.movesLimit = 30;
    r.movesLeft = 18;
    r.ballsLeft = ballsLeft;
    r.stars = 2;
    r.score = 1500;
    return r;
}

TEST(Soak, JudgesHowARunEnded) {
    struct Case {
        ChildEnd end;
        std::optional<PlayRecord> play;
        Outcome expected;
    };
    // Each ChildEnd gives a flag set only in the frozen row, the signal that ended the child, and
    // its exit code. Exit code 1 alone settles nothing: with PreFailed and 14 balls left it is a
    // loss, with PreFailed and 0 balls it is unwinnable, and with no record it is a crash. A
    // signal outranks even a winning record.
    const Case cases[] = {
        {{}, ended("WinMenu", 0), Outcome::Won},
        {{false, 0, 1}, ended("PreFailed", 14), Outcome::Lost},
        {{false, 0, 1}, ended("GameOver", 3), Outcome::Lost},
        {{false, 0, 1}, ended("PreFailed", 0), Outcome::Unwinnable},  // lost with nothing left to hit
        {{false, 0, 1}, ended("BlockedGame", 20, "the game stayed in BlockedGame for 60 s"), Outcome::Unwinnable},
        {{false, 0, 1}, ended("Playing", 20, "no ball in the catapult"), Outcome::Unwinnable},
        {{false, 0, 1}, ended("WinBanner", 0), Outcome::Unwinnable},  // the win never reached its menu
        {{false, SIGSEGV, 0}, std::nullopt, Outcome::Crashed},
        {{false, SIGSEGV, 0}, ended("WinMenu", 0), Outcome::Crashed},  // died after writing its record
        {{false, 0, 1}, std::nullopt, Outcome::Crashed},               // a sanitizer's exit
        {{true, SIGKILL, 0}, std::nullopt, Outcome::Frozen},
    };
    for (const Case& c : cases) {
        const RunReport run = judge(7, 3, c.end, c.play);
        // Comparing names makes a failure print words instead of enum numbers, and the std::string
        // on one side makes it a comparison of text.
        EXPECT_EQ(outcomeName(run.outcome), std::string(outcomeName(c.expected)))
            << (c.play ? c.play->state : "no record") << ", signal " << c.end.signal;
        // A lost level is a normal result, so Won and Lost are the two outcomes that are not
        // faults.
        EXPECT_EQ(isFault(run.outcome), run.outcome != Outcome::Won && run.outcome != Outcome::Lost);
        // The detail is filled exactly when the run is a fault, so every fault has something to
        // report and a normal run adds no noise.
        EXPECT_EQ(run.detail.empty(), !isFault(run.outcome));
    }
}

TEST(Soak, ReadsTheAutomatedPlayersRecordAndRejectsAPartOfOne) {
    const std::string whole =
        R"({"level":4,"seed":9,"goal":"win","state":"WinMenu","reason":"the level ended","shots":15,)"
        R"("moves_limit":32,"moves_left":17,"balls_left":0,"stars":3,"score":2800})";
    const std::optional<PlayRecord> r = parsePlayRecord(whole);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->state, "WinMenu");
    EXPECT_EQ(r->shots, 15);
    EXPECT_EQ(r->movesLimit, 32);
    EXPECT_EQ(r->movesLeft, 17);
    EXPECT_EQ(r->stars, 3);
    EXPECT_EQ(r->score, 2800);
    // Half of the text is not valid JSON, as when a player dies while writing. The parser has to
    // answer with an empty optional and not let an exception out.
    EXPECT_FALSE(parsePlayRecord(whole.substr(0, whole.size() / 2)));
    // This is valid JSON, but fields such as shots and score are absent. It is refused, not filled
    // up with defaults that could pass for a real run.
    EXPECT_FALSE(parsePlayRecord(R"({"level":4,"state":"WinMenu"})"));
}

TEST(Soak, ARecordLineHoldsTheRunsOutcomeAndMoves) {
    const RunReport run = judge(5, 17, {}, ended("WinMenu", 0));
    const nlohmann::json j = nlohmann::json::parse(recordLine(run));
    EXPECT_EQ(j["level"], 5);
    EXPECT_EQ(j["seed"], 17);
    EXPECT_EQ(j["outcome"], "won");
    // 30 moves allowed less 18 left gives 12.
    EXPECT_EQ(j["moves_used"], 12);
    EXPECT_EQ(j["moves_limit"], 30);
    EXPECT_EQ(j["stars"], 2);
    EXPECT_EQ(j["score"], 1500);
    // The runs file is read back with getline, one run per line, so a newline inside a record
    // would split it in two.
    EXPECT_EQ(recordLine(run).find('\n'), std::string::npos);
}

TEST(Soak, ARecordLineReadsBackAsTheRunAndAPartOfOneIsRejected) {
    RunReport run = judge(5, 17, {}, ended("PreFailed", 4));
    const std::optional<RunReport> back = parseRecordLine(recordLine(run));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->level, 5);
    EXPECT_EQ(back->seed, 17u);
    EXPECT_EQ(back->outcome, Outcome::Lost);
    // A record line carries moves_used and moves_limit, as the simulated sample further down
    // shows, so what has to survive the round trip is the difference between limit and left.
    EXPECT_EQ(back->play.movesLimit - back->play.movesLeft, 12);
    // Writing the parsed run again must give the same text, which covers the fields of the line
    // that are not checked one by one above.
    EXPECT_EQ(recordLine(*back), recordLine(run));
    const std::string line = recordLine(run);
    EXPECT_FALSE(parseRecordLine(line.substr(0, line.size() / 2)));
    // Being valid JSON is not enough: this line names an unknown outcome and also lacks the moves,
    // stars and score.
    EXPECT_FALSE(parseRecordLine(R"({"level":1,"seed":0,"outcome":"sideways"})"));
}

TEST(Soak, TableCountsEveryOutcomePerLevelAndAveragesTheWins) {
    // Level 2 gets one win and one loss. Level 3 gets one frozen, one crashed and one unwinnable
    // run, so each outcome column is 1 in exactly one of the two level rows.
    const std::vector<RunReport> runs = {judge(2, 0, {}, ended("WinMenu", 0)), judge(2, 1, {}, ended("PreFailed", 9)),
                                   judge(3, 0, {true, SIGKILL, 0}, std::nullopt),
                                   judge(3, 1, {false, SIGSEGV, 0}, std::nullopt),
                                   judge(3, 2, {false, 0, 1}, ended("PreFailed", 0))};
    const std::string t = table(runs);
    // The searches match the spacing too, so a change of column width in the table has to be made
    // in these strings as well.
    EXPECT_NE(t.find("level   runs    won   lost  crashed  frozen  unwinnable  moves used  stars   score\n"), std::string::npos);
    EXPECT_NE(t.find("2          2      1      1        0       0           0     12.0/30   2.00    1500\n"), std::string::npos) << t;
    // Level 3 has no win, so there is nothing to average and the last three columns show dashes.
    EXPECT_NE(t.find("3          3      0      0        1       1           1           -      -       -\n"), std::string::npos) << t;
    // The total row adds up the counts, 2 + 3 = 5 runs, and its averages rest on the single win,
    // so they equal those of level 2.
    EXPECT_NE(t.find("all        5      1      1        1       1           1     12.0/30   2.00    1500\n"), std::string::npos) << t;
}

// The command itself, against stand-ins for the automated player: one that wins, one that
// crashes, one that hangs.
class SoakCommand : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time out of each other's files.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("soak-test-" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path standIn(const std::string& name, const std::string& body) {
        const std::filesystem::path p = dir / name;
        // The stream is a temporary, so the script is flushed and closed at the end of this
        // statement. A script still open for writing could be incomplete or refuse to start.
        std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
        std::filesystem::permissions(p, std::filesystem::perms::owner_all);
        return p;
    }
    int soak(const std::filesystem::path& autoplay, const std::string& extra = "") {
        const std::string cmd = std::string(GLIMMER_SOAK) + " --levels 1-2 --seeds 0-2 -j 3 --timeout 2 --autoplay " +
                                autoplay.string() + " --runs-out " + (dir / "runs.jsonl").string() + " " + extra +
                                " >" + (dir / "table.txt").string() + " 2>" + (dir / "faults.txt").string();
        const int status = std::system(cmd.c_str());
        // The exit code is meaningful only after a normal exit. Any other end gives -1, which no
        // real exit code can equal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string read(const std::string& name) {
        std::ifstream in(dir / name);
        // A file that could not be opened reads as an empty string, so a search in it fails and
        // the test reports it.
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

// The stand-in writes a record for a win unless its seed is the one given; that seed does `fault`.
std::string winsExcept(const std::string& seed, const std::string& fault) {
    // The script takes its third argument as the seed and its fifth as the record's path. The
    // newline ends the && list, so the echo also runs when the seed does not match. A fault that
    // kills the shell or outlasts the timeout never reaches the echo.
    return "[ \"$3\" = " + seed + " ] && " + fault +
           "\necho '{\"state\":\"WinMenu\",\"reason\":\"the level ended\",\"shots\":9,\"moves_limit\":30,"
           "\"moves_left\":21,\"balls_left\":0,\"stars\":3,\"score\":900}' > \"$5\"";
}

TEST_F(SoakCommand, AllWonExitsZeroWithOneRecordPerRunInOrder) {
    // The seeds run from 0 to 2, so -1 matches none of them and every run writes a win.
    EXPECT_EQ(soak(standIn("wins", winsExcept("-1", "true"))), 0) << read("faults.txt");
    std::ifstream runs(dir / "runs.jsonl");
    std::vector<std::pair<int, int>> seen;
    for (std::string line; std::getline(runs, line);) {
        const nlohmann::json j = nlohmann::json::parse(line);
        EXPECT_EQ(j["outcome"], "won");
        EXPECT_EQ(j["moves_used"], 9);
        seen.emplace_back(j["level"], j["seed"]);
    }
    // Three runs go on at once and may finish in any order, yet the file must list them by level
    // and then by seed.
    const std::vector<std::pair<int, int>> expected = {{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}};
    EXPECT_EQ(seen, expected);
    EXPECT_NE(read("table.txt").find("all        6      6      0        0       0           0"), std::string::npos)
        << read("table.txt");
}

TEST_F(SoakCommand, ACrashOrAHangIsAFaultAndTheOtherRunsGoOn) {
    struct Case {
        const char* fault;
        const char* row;  // the total row's counts
        const char* seen;
    };
    // Seed 1 fails once in each of the two levels, so 2 of the 6 runs are faults and 4 are still
    // won.
    const Case cases[] = {{"kill -SEGV $$", "all        6      4      0        2       0           0", "crashed"},
                          {"sleep 30", "all        6      4      0        0       2           0", "frozen"}};
    for (const Case& c : cases) {
        // The second case overwrites the script of the first, and the shell's redirection empties
        // table.txt and faults.txt, so text left by the crash case cannot satisfy the hang case.
        EXPECT_EQ(soak(standIn("faulty", winsExcept("1", c.fault))), 1);
        EXPECT_NE(read("table.txt").find(c.row), std::string::npos) << read("table.txt");
        // Level 2 comes after level 1, where seed 1 fails too, so this line shows that an earlier
        // fault did not end the soak.
        EXPECT_NE(read("faults.txt").find(std::string("level 2 seed 1: ") + c.seen), std::string::npos) << read("faults.txt");
    }
}

// --simulate: the levels on the field rules, shared out over the processes asked for. With the real
// automated player every run is played and recorded; a stand-in that reports an unwinnable run
// makes it a fault.
TEST_F(SoakCommand, ASimulatedSoakRecordsEveryRunAndAnUnwinnableOneIsAFault) {
    EXPECT_EQ(soak(std::filesystem::path(GLIMMER_SOAK).parent_path() / "glimmer-autoplay", "--simulate"), 0)
        << read("faults.txt");
    std::ifstream runs(dir / "runs.jsonl");
    std::vector<std::pair<int, int>> seen;
    for (std::string line; std::getline(runs, line);) {
        const std::optional<RunReport> run = parseRecordLine(line);
        ASSERT_TRUE(run) << line;
        // Real play may win or lose these levels, and both are accepted; only a fault would fail
        // here.
        EXPECT_TRUE(run->outcome == Outcome::Won || run->outcome == Outcome::Lost) << line;
        seen.emplace_back(run->level, static_cast<int>(run->seed));
    }
    const std::vector<std::pair<int, int>> expected = {{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}};
    EXPECT_EQ(seen, expected);

    const std::string record = R"({"level":2,"seed":1,"outcome":"unwinnable","moves_used":3,"moves_limit":9,)"
                               R"("stars":0,"score":0,"shots":3,"state":"Stopped","detail":"nothing to shoot at"})";
    // The script shifts its arguments until --runs-out comes first, so it finds the path behind it
    // wherever the option stands. It writes this one record whatever levels and seeds it was asked
    // for.
    const std::filesystem::path stopped =
        standIn("stopped", "while [ \"$1\" != --runs-out ]; do shift; done\necho '" + record + "' > \"$2\"");
    EXPECT_EQ(soak(stopped, "--simulate"), 1);
    EXPECT_NE(read("faults.txt").find("level 2 seed 1: unwinnable (simulated: nothing to shoot at)"), std::string::npos)
        << read("faults.txt");
}

}  // namespace
}  // namespace soak
