// Determinism pinned to a value: a scripted play of a Top level (tests/levels/pinned_top.txt), run
// in the game as the game binary sets it up, ends in a state whose hash is stored below. Comparing two runs shows only
// that the game is deterministic; the stored value also shows when the rules drift.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "engine/Snapshot.h"
#include "field/LevelData.h"

namespace {

// The hash of the end state below. Renew it only for a change of the rules that is meant.
constexpr std::uint64_t kPinnedEndState = 0xf9925e683278f027;

constexpr int kLevel = 900;  // past the campaign: no tutorial page, no map
constexpr std::uint64_t kSeed = 7;

// The pinned level played by fixed shots, each once the field has settled.
std::string pinnedScript(const std::filesystem::path& dump) {
    std::string s = "until Playing 30\n";
    for (const char* aim : {"-1.5 3", "1.2 3", "0 3", "-2.4 2", "2.4 2", "-0.6 3", "0.6 3", "-1 2.5", "1 2.5", "0 2"})
        s += std::string("until Playing 60\nwait 0.8\nshoot ") + aim + "\n";
    return s + "until Playing 60\nwait 2\ndump " + dump.string() + "\n";
}

// The rules' part of the snapshot as text: the state, score, stars, moves, goal, launcher and
// every ball by cell, kind and colour (cells, not positions, so that a build's floating point
// cannot tell).
std::string endState(const engine::Json& snap) {
    std::string text;
    auto add = [&text](const std::string& key, const engine::Json& v) {
        text += key + "=" + (v.is_number() ? std::to_string(v.get<double>()) : v.dump()) + "\n";
    };
    for (const char* key : {"state", "score", "stars", "moves"}) add(key, snap.at(key));
    add("target", snap.at("target").at("count"));
    add("catapult", snap.at("launcher").at("catapult"));
    add("second", snap.at("launcher").at("second"));
    std::vector<std::string> balls;
    for (const engine::Json& b : snap.at("balls"))
        balls.push_back(std::to_string(b.at("row").get<int>()) + "," + std::to_string(b.at("col").get<int>()) + " " +
                        b.at("type").get<std::string>() + " " + b.at("color").get<std::string>() + " " +
                        b.at("powerUp").get<std::string>());
    std::sort(balls.begin(), balls.end());
    for (const std::string& b : balls) text += b + "\n";
    return text;
}

std::uint64_t fnv1a(const std::string& text) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

TEST(PinnedPlay, EndsInTheStoredState) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("pinned-play-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "data");
    std::ofstream(dir / "play.script") << pinnedScript(dir / "end.json");

    app::Options options;
    options.headless = true;
    options.level = kLevel;
    // A test level of its own, so that only a change of the rules moves the value, not a redesign
    // of the campaign's level 3.
    options.levelFile = std::filesystem::path(GLIMMER_TEST_LEVELS) / "pinned_top.txt";
    options.seed = kSeed;
    options.dataDir = dir / "data";
    options.script = dir / "play.script";
    ASSERT_EQ(app::Game(options, "glimmer-pop").run(), 0);

    std::ifstream in(dir / "end.json");
    const engine::Json snap = engine::Json::parse(in);
    const std::string state = endState(snap);
    std::filesystem::remove_all(dir);
    char hash[32];
    std::snprintf(hash, sizeof hash, "0x%016" PRIx64, fnv1a(state));
    char pinned[32];
    std::snprintf(pinned, sizeof pinned, "0x%016" PRIx64, kPinnedEndState);
    EXPECT_EQ(std::string(hash), std::string(pinned))
        << "The pinned play of level " << kLevel << " (seed " << kSeed << ") ends in another state:\n"
        << state << "If the rules were changed on purpose, renew the value: set kPinnedEndState in "
        << "tests/app/PinnedPlayTest.cpp to " << hash << ". If not, a change made the play differ.";
}

}  // namespace
