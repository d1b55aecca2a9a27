/*
 * Drives the logger through its static calls and checks what reaches sinks, the log file and
 * stderr: level filtering, timestamps, rotation, failed opens and writes from many threads. The
 * logger's settings outlive a single test, so the fixture sets echo and enabled before each one
 * and detaches the file afterwards. A typical test hooks up a Capture or a file under its own
 * directory, writes lines, then compares. File tests detach with an empty path before they read
 * the file back.
 */
#include "engine/Log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <mutex>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

using Line = std::pair<LogLevel, std::string>;

// Records every line delivered while alive.
class Capture {
public:
    Capture() {
        // The lambda holds this, so the object must stay at one address while hooked up; the mutex
        // member already rules out copies and moves. The text is copied because a string_view does
        // not own its characters.
        id_ = Log::addSink([this](LogLevel level, std::string_view text) {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(level, std::string(text));
        });
    }
    // Runs before the members are destroyed, so the sink is unhooked while the mutex and vector
    // still exist.
    ~Capture() { Log::removeSink(id_); }
    std::vector<Line> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    int id_ = 0;
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

// A file that cannot be opened gives an empty vector. getline strips the line end, so a last line
// without one looks the same as a finished line.
std::vector<std::string> readLines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class LogTest : public testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::setEnabled(true);
        // Process id plus test name keeps test processes running side by side apart. The directory
        // is only named here; a test that needs it beforehand creates it.
        dir_ = fs::temp_directory_path() /
               ("glimmer-log-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
    }
    void TearDown() override {
        // Detach first, so the logger no longer uses a file in the directory removed below, even
        // when a failed ASSERT left the test early.
        Log::setFile({});
        Log::setEnabled(true);
        Log::setEcho(true);
        // With an error_code, a failed removal does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    fs::path dir_;
};

struct SwitchCase {
    LogLevel level;
    bool keptWhenDisabled;
};

TEST_F(LogTest, DisabledLogDropsDebugAndInfoButKeepsWarningsAndErrors) {
    const SwitchCase cases[] = {{LogLevel::Debug, false},
                                {LogLevel::Info, false},
                                {LogLevel::Warning, true},
                                {LogLevel::Error, true}};
    for (bool enabled : {true, false}) {
        Log::setEnabled(enabled);
        EXPECT_EQ(Log::enabled(), enabled);
        for (const SwitchCase& c : cases) {
            // A new Capture for each case, so the count covers this one write. Of the eight
            // combinations six deliver: four when enabled, two when disabled.
            Capture capture;
            Log::write(c.level, "line");
            const bool expected = enabled || c.keptWhenDisabled;
            EXPECT_EQ(capture.lines().size(), expected ? 1u : 0u)
                << Log::levelName(c.level) << (enabled ? " enabled" : " disabled");
        }
    }
}

TEST_F(LogTest, SinksReceiveLevelAndTextUntilRemoved) {
    Capture first;
    std::vector<Line> second;
    int id = Log::addSink([&](LogLevel level, std::string_view text) { second.emplace_back(level, text); });
    Log::debug("d");
    Log::info("i");
    Log::warning("w");
    Log::error("e");
    Log::removeSink(id);
    Log::info("after removal");

    const std::vector<Line> expected = {
        {LogLevel::Debug, "d"}, {LogLevel::Info, "i"}, {LogLevel::Warning, "w"}, {LogLevel::Error, "e"}};
    EXPECT_EQ(second, expected);
    std::vector<Line> all = expected;
    all.emplace_back(LogLevel::Info, "after removal");
    EXPECT_EQ(first.lines(), all);
}

TEST_F(LogTest, ASinkThatLogsOrThrowsDoesNotBreakTheLogger) {
    int calls = 0;
    int logging = Log::addSink([&](LogLevel, std::string_view) {
        ++calls;
        Log::error("from inside a sink");  // dropped instead of deadlocking
    });
    int throwing = Log::addSink([](LogLevel, std::string_view) { throw std::runtime_error("sink"); });
    Capture capture;
    EXPECT_NO_THROW(Log::info("once"));
    Log::removeSink(logging);
    Log::removeSink(throwing);
    EXPECT_EQ(calls, 1);
    // Exactly one line proves two things: the throwing sink did not stop delivery, and the nested
    // error never came through.
    EXPECT_EQ(capture.lines(), (std::vector<Line>{{LogLevel::Info, "once"}}));
}

// The file's lines without their timestamps; fails the test when a line does not start with one.
std::vector<std::string> withoutTimestamps(const std::vector<std::string>& lines) {
    // Matches through the space after the milliseconds, so the suffix of "2026-12-25T06:50:01.123
    // [info] cut off" is "[info] cut off". Static, so the pattern is compiled once.
    static const std::regex stamp(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3} )");
    std::vector<std::string> bare;
    for (const std::string& line : lines) {
        std::smatch m;
        if (!std::regex_search(line, m, stamp)) {
            ADD_FAILURE() << "no timestamp: " << line;
            // The line is kept so positions and counts still match the file.
            bare.push_back(line);
        } else {
            bare.push_back(m.suffix());
        }
    }
    return bare;
}

TEST_F(LogTest, FileGetsTimestampedLinesAndIsAppendedTo) {
    // Neither directory exists yet, so setFile has to create both levels.
    const fs::path file = dir_ / "nested" / "glimmer.log";
    ASSERT_TRUE(Log::setFile(file));
    Log::debug("first");
    Log::setEnabled(false);
    Log::info("dropped");
    Log::warning("second");
    Log::setFile({});
    Log::error("not in the file");

    ASSERT_TRUE(Log::setFile(file));
    Log::error("third");
    Log::setFile({});

    EXPECT_EQ(withoutTimestamps(readLines(file)),
              (std::vector<std::string>{"[debug] first", "[warning] second", "[error] third"}));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(LogTest, ALastLineCutOffByAKilledRunGetsItsLineEnd) {
    fs::create_directories(dir_);
    const fs::path file = dir_ / "glimmer.log";
    // No newline at the end. The temporary stream closes with this statement, so the bytes are
    // written before the logger opens the file.
    std::ofstream(file, std::ios::binary) << "2026-12-25T06:50:01.123 [info] cut off";
    ASSERT_TRUE(Log::setFile(file));
    Log::info("next run");
    Log::setFile({});
    const std::vector<std::string> lines = readLines(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "2026-12-25T06:50:01.123 [info] cut off");
    EXPECT_EQ(withoutTimestamps({lines[1]}), std::vector<std::string>{"[info] next run"});
}

TEST_F(LogTest, AFullFileIsRotatedKeepingAFewOldOnes) {
    fs::create_directories(dir_);
    const fs::path file = dir_ / "glimmer.log";
    // A cap of 400 bytes and two old files. The file below has 399 characters plus a newline,
    // exactly 400.
    const Log::Rotation rotation{400, 2};
    // A file left at its cap by an earlier run is rotated on opening.
    std::ofstream(file, std::ios::binary) << std::string(399, 'x') << '\n';
    ASSERT_TRUE(Log::setFile(file, rotation));
    EXPECT_TRUE(fs::exists(dir_ / "glimmer.log.1"));
    // A line takes 38 or 39 bytes with its timestamp, so the hundred come to about 3,900 bytes:
    // enough for several rotations, which push the x-filled file out.
    for (int i = 0; i < 100; ++i) Log::info("line " + std::to_string(i));
    Log::setFile({});

    for (const char* name : {"glimmer.log", "glimmer.log.1", "glimmer.log.2"}) {
        ASSERT_TRUE(fs::exists(dir_ / name)) << name;
        // The extra 64 bytes leave room for a line that crosses the cap.
        EXPECT_LT(fs::file_size(dir_ / name), 400u + 64u) << name;
    }
    EXPECT_FALSE(fs::exists(dir_ / "glimmer.log.3"));
    // The newest line is in the file, the ones before it in .1, and nothing is cut.
    const std::vector<std::string> current = withoutTimestamps(readLines(file));
    ASSERT_FALSE(current.empty());
    EXPECT_EQ(current.back(), "[info] line 99");
    const std::vector<std::string> older = withoutTimestamps(readLines(dir_ / "glimmer.log.1"));
    ASSERT_FALSE(older.empty());
    const int lastOlder = std::stoi(older.back().substr(std::string("[info] line ").size()));
    EXPECT_EQ(current.front(), "[info] line " + std::to_string(lastOlder + 1));
}

TEST_F(LogTest, UnopenableFileIsReportedAndLoggingGoesOn) {
    fs::create_directories(dir_);
    // A regular file stands where a directory is needed, so opening fails whatever the user's
    // permissions.
    std::ofstream(dir_ / "plain-file") << "x";
    Capture capture;
    EXPECT_FALSE(Log::setFile(dir_ / "plain-file" / "glimmer.log"));
    Log::info("still logging");
    const auto lines = capture.lines();
    // One warning from the failed setFile, then the info line.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].first, LogLevel::Warning);
    EXPECT_EQ(lines[1], (Line{LogLevel::Info, "still logging"}));
}

TEST_F(LogTest, EchoWritesPrefixedLinesToStderr) {
    testing::internal::CaptureStderr();
    Log::setEcho(true);
    Log::warning("shown");
    Log::setEcho(false);
    Log::warning("hidden");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[warning] shown\n");
}

TEST_F(LogTest, LinesFromManyThreadsStayWhole) {
    constexpr int kThreads = 4;
    constexpr int kLines = 500;
    const fs::path file = dir_ / "threads.log";
    // Default rotation applies, and all 2000 lines must fit in this one file for the count below
    // to hold.
    ASSERT_TRUE(Log::setFile(file));
    Capture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                Log::info(std::string("thread ") + std::to_string(t) + " line " + std::to_string(i));
        });
    // Join before detaching, or late lines would miss the file.
    for (auto& thread : threads) thread.join();
    Log::setFile({});

    EXPECT_EQ(capture.lines().size(), static_cast<size_t>(kThreads * kLines));
    const std::vector<std::string> lines = readLines(file);
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines));
    // Each thread and line number pair is written once, so a repeated line would make the set
    // smaller.
    std::set<std::string> distinct(lines.begin(), lines.end());
    EXPECT_EQ(distinct.size(), lines.size());
    for (const std::string& line : withoutTimestamps(lines)) ASSERT_TRUE(line.starts_with("[info] thread ")) << line;
}

}  // namespace
}  // namespace engine
