// Progress survives a killed process: the real game plays and wins a level (a one-shot fixture
// standing in for level 9, the first open one of a player who has won levels 1 to 8), is killed
// with SIGKILL while it runs, and a second run finds the lives, gems, stars and score the play
// wrote, with level 10 open on the map and the character walking on to it.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/PreferenceStore.h"
#include "flow/GameEvent.h"

namespace map {
namespace {

namespace fs = std::filesystem;

fs::path gameBinary() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "glimmer-pop"; }

pid_t launch(const std::vector<std::string>& args) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::freopen("/dev/null", "w", stderr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

void writeFile(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

nlohmann::json readJson(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

TEST(ProgressSurvivesRestartTest, AWonLevelIsThereAfterTheProcessIsKilled) {
    const fs::path binary = gameBinary();
    ASSERT_TRUE(fs::exists(binary)) << binary << " is built with the tests";
    char pattern[] = "/tmp/glimmer-progress-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const fs::path data = dir / "data";
    {
        engine::PreferenceStore store(data / "prefs.sqlite");
        store.setInt("Lauched", 1);
        store.setInt("Lifes", 3);
        store.setInt("Gems", 42);
        for (int level = 1; level <= 8; ++level) store.setInt(flow::starsKey(level), 1);
        store.setInt("OpenLevel", 9);  // a level without a tutorial page in front of it
        store.flush();
    }

    // The play: one red shot rescues the fixture's only animal for three stars; the run then
    // idles until it is killed (ten hours of game time: an idle headless frame takes microseconds).
    std::string idle;
    for (int i = 0; i < 10; ++i) idle += "wait 3600\n";
    writeFile(dir / "play.script", "until Playing 10\nwait 2\nshoot -0.35 3\nuntil WinMenu 40\ndump " +
                                       (dir / "won.json").string() + "\n" + idle);
    const pid_t play = launch({binary.string(), "--headless", "--data-dir", data.string(), "--level-file",
                               std::string(GLIMMER_TEST_LEVELS) + "/rescue_one_shot.txt", "--script",
                               (dir / "play.script").string()});
    ASSERT_GT(play, 0);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(dir / "won.json") && std::chrono::steady_clock::now() < giveUp) {
        int status = 0;
        if (::waitpid(play, &status, WNOHANG) == play) FAIL() << "the play ended before the win, status " << status;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the dump is complete
    ::kill(play, SIGKILL);
    int status = 0;
    ::waitpid(play, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const nlohmann::json won = readJson(dir / "won.json");
    ASSERT_EQ(won["stars"], 3);
    const int score = won["score"].get<int>();
    ASSERT_GT(score, 0);

    // The restart opens on the map.
    writeFile(dir / "after.script", "frames 5\ndump " + (dir / "back.json").string() + "\nwait 4\ndump " +
                                        (dir / "after.json").string() + "\n");
    const pid_t after = launch({binary.string(), "--headless", "--data-dir", data.string(), "--script",
                                (dir / "after.script").string()});
    ::waitpid(after, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Back from the win, the character sets out from the won level to the one it opened.
    const nlohmann::json back = readJson(dir / "back.json");
    EXPECT_EQ(back["map"]["character"]["level"], 9);
    const nlohmann::json snap = readJson(dir / "after.json");
    EXPECT_EQ(snap["scene"], "map");
    EXPECT_EQ(snap["profile"]["lives"], 4);  // the win gave one back
    EXPECT_EQ(snap["profile"]["gems"], 42);
    const nlohmann::json& levels = snap["map"]["levels"];
    ASSERT_GE(levels.size(), 10u);
    EXPECT_EQ(levels[8]["number"], 9);
    EXPECT_EQ(levels[8]["stars"], 3);
    EXPECT_EQ(levels[8]["score"], score);
    EXPECT_EQ(levels[7]["stars"], 1);
    EXPECT_EQ(levels[9]["locked"], false);
    EXPECT_EQ(snap["map"]["character"]["level"], 10);
    EXPECT_EQ(snap["map"]["character"]["walking"], false);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace map
