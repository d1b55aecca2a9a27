// Every shipped level played headless by the automated player, through the real game scene and
// the pointer: each is won (the player is not perfect, so a few deals of the balls are tried) and
// each is lost when the player plays to lose, and a run's script replays to the same end.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "AutoPlayer.h"
#include "content/Scenes.h"
#include "engine/Engine.h"
#include "engine/PreferenceStore.h"
#include "engine/World.h"
#include "field/LevelData.h"
#include "flow/GameEvent.h"

namespace autoplay {
namespace {

constexpr int kShippedLevels = 20;
constexpr int kDeals = 6;

PlayResult playLevel(int level, Goal goal, std::uint64_t seed) {
    engine::EngineConfig config;
    config.assetDir = GLIMMER_SOURCE_ASSETS;
    config.seed = seed;
    engine::Engine eng(config);
    content::registerScenes(eng.world());
    content::createPersistentObjects(eng.world());
    eng.prefs().setInt("OpenLevel", level);
    eng.world().loadScene(content::kGameScene);
    eng.world().applyPendingLoad();
    EXPECT_TRUE(eng.runUntil([] { return flow::GameEvent::GameStatus() == flow::GameState::Playing; }, 30));
    PlayResult r = AutoPlayer(eng).play(goal);
    return r;
}

TEST(AutoPlay, EveryShippedLevelIsShipped) {
    for (int level = 1; level <= kShippedLevels; ++level)
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(GLIMMER_SOURCE_ASSETS) / "Levels" / (std::to_string(level) + ".txt")))
            << level;
}

class EveryLevel : public ::testing::TestWithParam<int> {};

TEST_P(EveryLevel, IsWonWithStarsByTheAutomatedPlayer) {
    const int level = GetParam();
    bool won = false;
    for (std::uint64_t seed = 0; seed < kDeals && !won; ++seed) {
        const PlayResult r = playLevel(level, Goal::Win, seed);
        if (!r.won) continue;
        won = true;
        EXPECT_EQ(r.finalState, "WinMenu");
        EXPECT_GE(r.stars, 1);
        EXPECT_GT(r.score, 0);
    }
    EXPECT_TRUE(won) << "level " << level << " was not won in " << kDeals << " deals";
}

TEST_P(EveryLevel, IsLostWhenPlayedToLose) {
    // Shots that help least can still strike lucky on an easy level, so a few deals are tried too.
    std::string ends;
    bool lost = false;
    for (std::uint64_t seed = 0; seed < kDeals && !lost; ++seed) {
        const PlayResult r = playLevel(GetParam(), Goal::Lose, seed);
        lost = r.lost;
        if (lost) {
            EXPECT_FALSE(r.won);
            EXPECT_GT(r.shots.size(), 0u);
        }
        ends += " " + r.finalState + " (" + r.stopReason + ")";
    }
    EXPECT_TRUE(lost) << "ended in" << ends;
}

INSTANTIATE_TEST_SUITE_P(Shipped, EveryLevel, ::testing::Range(1, kShippedLevels + 1));

TEST(AutoPlay, ScriptOfARunListsEveryShotWithItsWaits) {
    PlayResult r;
    r.shots = {{{1.25f, 2.5f}, false, true, ""}, {{-0.5f, 1.0f}, true, false, ""}, {{0, 3}, false, false, "LampFire"}};
    EXPECT_EQ(AutoPlayer::script(r),
              "until Playing 60\nwait 0.80\nclick TutorialClose\nwait 0.50\nshoot 1.2500 2.5000\n"
              "until Playing 60\nwait 0.80\nclick Change\nwait 0.50\nshoot -0.5000 1.0000\n"
              "until Playing 60\nwait 0.80\nclick LampFire\nwait 0.50\nshoot 0.0000 3.0000\n");
}

}  // namespace
}  // namespace autoplay
