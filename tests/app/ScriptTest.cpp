/*
 * Checks the text that drives the game from outside: scripts, the expectations in them and the
 * command line. A script is parsed whole into commands or a single error, and a driver then runs
 * the commands frame by frame through a callback. Expectations look a dotted path up in a JSON
 * snapshot and compare the value found with the written one. Most tests are tables of input and
 * expected result; the last one runs a driver against a web request that gets no answer.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "app/CommandLine.h"
#include "app/Expect.h"
#include "app/Script.h"
#include "app/ScriptDriver.h"
#include "engine/Engine.h"
#include "services/HttpClient.h"
#include "support/SilentServer.h"

namespace {

// One script and the exact message its parse must give, with file name and line number in front.
struct ScriptCase {
    const char* source;
    const char* error;  // "" when the script is good
};

TEST(Script, ChecksEveryLineBeforeRunning) {
    const ScriptCase cases[] = {
        {"wait 0.5\nframes 3\nuntil Playing 4\npress 1 -2\nmove 0 0\nrelease\nshoot 0.5 3\n"
         "click Play\nkey escape\nscene game\ndump a.json\nscreenshot a.png\nexpect score >= 20\nwait-requests 5\nquit\n", ""},
        {"# only a comment\n\n   \n", ""},
        {"wait 1 # trailing comment\n", ""},
        {"expect target.type == \"Rescue Pets\"\n", ""},
        {"frames 1\nfly 2\n", "s.script:2: unknown command \"fly\""},
        {"wait\n", "s.script:1: expected \"wait SECONDS\""},
        {"wait -1\n", "s.script:1: wait needs a number of seconds from 0 to 3600, not \"-1\""},
        {"frames 2.5\n", "s.script:1: frames needs a whole number of frames, not \"2.5\""},
        {"frames 99999999999\n", "s.script:1: frames needs a whole number of frames from 0 to 216000, not \"99999999999\""},
        // Numbers beyond a float, below the smallest double, or not finite are refused, not thrown.
        {"press 1e39 0\n", "s.script:1: press needs world coordinates from -1000 to 1000, not \"1e39\""},
        {"move 0 -1e400\n", "s.script:1: move needs world coordinates from -1000 to 1000, not \"-1e400\""},
        {"wait inf\n", "s.script:1: wait needs a number of seconds from 0 to 3600, not \"inf\""},
        {"until Playing nan\n", "s.script:1: until needs a time limit in seconds from 0 to 3600, not \"nan\""},
        {"until Playing 0\n", "s.script:1: until needs a time limit > 0"},
        {"wait 1e-320\nwait 0x10\n", "s.script:2: wait needs a number of seconds from 0 to 3600, not \"0x10\""},
        {"until Flying\n", "s.script:1: unknown game state \"Flying\""},
        {"press 1\n", "s.script:1: expected \"press X Y\""},
        {"shoot a b\n", "s.script:1: shoot needs world coordinates from -1000 to 1000, not \"a\""},
        {"shoot 1 b\n", "s.script:1: shoot needs world coordinates from -1000 to 1000, not \"b\""},
        {"expect score ~ 3\n", "s.script:1: unknown comparison \"~\" (use == != < <= > >=)"},
        {"quit now\n", "s.script:1: expected \"quit\""},
        {"wait-requests\n", "s.script:1: expected \"wait-requests SECONDS\""},
        {"wait-requests 0\n", "s.script:1: wait-requests needs a time limit > 0"},
    };
    for (const auto& c : cases) {
        const auto parsed = app::parseScript(c.source, "s.script");
        EXPECT_EQ(parsed.error, c.error) << c.source;
        // An error leaves no commands at all, not even those from good lines before it, so a
        // faulty script cannot run halfway.
        if (*c.error) {
            EXPECT_TRUE(parsed.commands.empty());
        }
    }
}

TEST(Script, KeepsLineNumbersAndQuotedWords) {
    const auto parsed = app::parseScript("\n# x\nclick \"Level 1\"\nexpect state == Playing\n", "s");
    ASSERT_EQ(parsed.commands.size(), 2u);
    EXPECT_EQ(parsed.commands[0].line, 3);
    // The quotes keep "Level 1" together as a single argument, and the command word itself is not
    // among the arguments.
    EXPECT_EQ(parsed.commands[0].args, std::vector<std::string>{"Level 1"});
    EXPECT_EQ(parsed.commands[1].line, 4);
}

// A path step is a key in an object or a zero-based index in an array, and "length" works on
// arrays and on text.
TEST(Expect, LooksUpDottedPaths) {
    const auto snap = engine::Json::parse(R"({"score": 20, "target": {"count": 2},
        "balls": [{"color": "RED"}, {"color": "BLUE"}], "scene": "game", "launcher": {"second": null}})");
    EXPECT_EQ(*app::lookupPath(snap, "score"), 20);
    EXPECT_EQ(*app::lookupPath(snap, "target.count"), 2);
    EXPECT_EQ(*app::lookupPath(snap, "balls.length"), 2);
    EXPECT_EQ(*app::lookupPath(snap, "balls.1.color"), "BLUE");
    EXPECT_EQ(*app::lookupPath(snap, "scene.length"), 4);
    // A key that is present with a null value is found and yields null, unlike a missing key,
    // which yields an empty optional.
    EXPECT_TRUE(app::lookupPath(snap, "launcher.second")->is_null());
    // The array has two entries, so index 2 is one past the end and finds nothing; it does not
    // throw.
    EXPECT_FALSE(app::lookupPath(snap, "balls.2.color"));
    EXPECT_FALSE(app::lookupPath(snap, "lamps"));
    // A number has no length, so the lookup comes back empty instead of giving 0.
    EXPECT_FALSE(app::lookupPath(snap, "score.length"));
}

TEST(Expect, ComparesNumbersAndTextByKind) {
    struct Case {
        engine::Json actual;
        const char* op;
        const char* written;
        bool holds;
    };
    // The written side becomes a number, a truth value, null or text before comparing. So 20
    // equals "20.0" as a number, but the JSON text "20" does not equal the written 20, because
    // their kinds differ. Text orders alphabetically, and null has no order against a number, so
    // "<" is false there.
    const Case cases[] = {
        {20, "==", "20", true},     {20, "==", "20.0", true},  {20, "!=", "20", false},
        {19.5, "<", "20", true},    {20, "<=", "20", true},    {21, ">", "20", true},
        {20, ">=", "21", false},    {"RED", "==", "RED", true}, {"RED", "!=", "BLUE", true},
        {"abc", "<", "abd", true},  {nullptr, "==", "null", true}, {true, "==", "true", true},
        {"20", "==", "20", false},  {nullptr, "<", "3", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::compareValues(c.actual, c.op, app::parseExpectedValue(c.written)), c.holds)
            << c.actual.dump() << " " << c.op << " " << c.written;
}

// Parsing returns options together with an error text that is empty on success, so the good line
// is checked for that before its values are read.
TEST(CommandLine, ParsesOptionsAndRejectsBadOnes) {
    const auto good = app::parseCommandLine({"--headless", "--seed", "42", "--data-dir", "/tmp/x", "--level", "3",
                                             "--script", "s.script", "--size", "1080x1920", "--fullscreen",
                                             "--config", "services.json", "--frame-stats"});
    ASSERT_EQ(good.error, "");
    EXPECT_TRUE(good.options.headless);
    EXPECT_EQ(good.options.seed, 42u);
    EXPECT_EQ(good.options.level, 3);
    EXPECT_EQ(good.options.width, 1080);
    EXPECT_EQ(good.options.height, 1920);
    EXPECT_TRUE(good.options.fullscreen);
    EXPECT_EQ(good.options.config, "services.json");
    EXPECT_TRUE(good.options.frameStats);
    // Shows that the option is off unless given; the check above alone would also pass if it were
    // on by default.
    EXPECT_FALSE(app::parseCommandLine({"--headless"}).options.frameStats);

    // Covers missing values, an empty file name, numbers out of range and malformed sizes: "540"
    // lacks a height, and "10x10" has the right form but is still refused. The last two rows pair
    // --edit with another choice of level, which cannot be combined.
    const std::vector<std::vector<std::string>> bad = {
        {"--seed"}, {"--seed", "-1"}, {"--level", "0"}, {"--level", "x"}, {"--size", "540"},
        {"--size", "10x10"}, {"--bogus"}, {"--level-file"}, {"--level-file", ""}, {"--edit"}, {"--config"},
        {"--edit", "a.txt", "--level", "2"}, {"--level-file", "b.txt", "--edit", "a.txt"},
    };
    for (const auto& args : bad) EXPECT_NE(app::parseCommandLine(args).error, "") << args[0];
    EXPECT_EQ(app::parseCommandLine({"--edit", "my.txt"}).options.editFile, "my.txt");

    // A level file may stand for any level.
    const auto both = app::parseCommandLine({"--level-file", "a.txt", "--level", "9"});
    ASSERT_EQ(both.error, "");
    EXPECT_EQ(both.options.level, 9);
    EXPECT_EQ(both.options.levelFile, "a.txt");
}

// `wait-requests` gives up after its time in real seconds while a request hangs, and passes once
// nothing is in flight.
TEST(ScriptWaitRequests, FailsAfterItsRealTimeLimitAndPassesWhenIdle) {
    // Declared first, so it is destroyed last and stays up for as long as the engine exists.
    testsupport::SilentServer silent;
    engine::Engine eng;
    engine::Snapshot snapshot;
    services::HttpClient& client = services::HttpClient::Current();
    // Puts one request in flight that will not complete by itself during the first run.
    client.start(services::HttpRequest::get(silent.url("/")), {});
    // Counts the frames the driver asks for, which tells waiting with the game running from
    // blocking.
    std::int64_t frames = 0;
    app::ScriptDriver driver(eng, snapshot, {[&] {
                                                 eng.frame();
                                                 ++frames;
                                                 return true;
                                             },
                                             {}});
    // The limit is in real seconds, so the test measures with a steady clock and not with the
    // engine's own time.
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(driver.run(app::parseScript("wait-requests 0.3\n", "w.script")), app::kExitFailed);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(took, 0.3);
    // The upper bound is loose to allow for a slow machine, yet still shows that the wait ends
    // near its limit and does not hang on the request.
    EXPECT_LT(took, 2.0);
    // The game has to keep drawing frames while it waits; a driver that slept through the 0.3 s
    // would fail here.
    EXPECT_GT(frames, 10);
    EXPECT_NE(driver.failure().find("w.script:1: 1 web request(s) still in flight after 0.3 s"), std::string::npos)
        << driver.failure();
    // Ends the hanging request, so the second run finds nothing in flight.
    client.finish(0);
    frames = 0;
    EXPECT_EQ(driver.run(app::parseScript("wait-requests 1\n", "w.script")), app::kExitOk);
    // When idle, the command passes after a single frame and does not use up its 1 s limit.
    EXPECT_EQ(frames, 1);
}

}  // namespace
