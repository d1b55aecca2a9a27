// The level map: locks from the stored stars, recording results, clicks on open and locked
// buttons, the character's place, and the map scene as the game builds it.

#include "map/LevelsMap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/MapScene.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PreferenceStore.h"
#include "engine/World.h"
#include "flow/GameEvent.h"
#include "map/MapLevel.h"
#include "map/MapLevelNumber.h"
#include "map/PrefsMapProgressManager.h"
#include "map/WaypointsMover.h"
#include "player/InitScript.h"
#include "support/LogCapture.h"

namespace map {
namespace {

engine::EngineConfig config() {
    engine::EngineConfig c;
    c.assetDir = GLIMMER_SOURCE_ASSETS;
    return c;
}

struct MapRig {
    engine::Engine eng{config()};
    // The seed is a plain function pointer, so only a lambda without captures fits. It runs before
    // the scene is built, because the map takes its locks and the character's place from the
    // stored values.
    explicit MapRig(int levels = 10, void (*seed)(engine::PreferenceStore&) = nullptr) {
        if (seed) seed(eng.prefs());
        eng.world().registerScene("map", [levels](engine::World& w) { content::buildMapScene(w, levels); });
        eng.world().registerScene("game", [](engine::World& w) { w.createObject("GameEvent")->addComponent<flow::GameEvent>(); });
        eng.world().loadScene("map");
        eng.world().applyPendingLoad();
        eng.runFrames(1);
    }
    MapLevel* level(int n) { return LevelsMap::_instance()->GetLevel(n); }
    bool shown(int n, const char* child) {
        engine::GameObject* c = level(n)->gameObject().findChild(child);
        // Asks for the whole chain of parents, so a star that is on below a hidden "Stars" object
        // is not shown. A missing child also counts as not shown.
        return c && c->activeInHierarchy();
    }
};

TEST(PrefsMapProgressManagerTest, KeysArePaddedToThreeDigitsAtLeast) {
    EXPECT_EQ(PrefsMapProgressManager::GetLevelKey(7), "Level.007.StarsCount");
    // Padding only fills up and never cuts: 7 becomes 007, while 1234 keeps its four digits. The
    // score key has no padding at all.
    EXPECT_EQ(PrefsMapProgressManager::GetLevelKey(1234), "Level.1234.StarsCount");
    EXPECT_EQ(flow::scoreKey(7), "Score7");
}

TEST(LevelsMapTest, TheShippedLevelsAreOnTheMapWithLevelOneOpen) {
    // The shipped levels run from 1 up to the first missing file; the test levels live apart, in
    // tests/levels.
    int files = 0;
    while (std::filesystem::exists(std::filesystem::path(GLIMMER_SOURCE_ASSETS) / "Levels" /
                                   (std::to_string(files + 1) + ".txt")))
        ++files;
    // The number is fixed on purpose to catch a gap, as the count stops at the first missing file.
    // Adding levels means raising it.
    ASSERT_EQ(files, 100);
    engine::Engine eng{config()};
    EXPECT_EQ(content::shippedLevelCount(eng.world()), files);
    MapRig r(files);
    ASSERT_NE(LevelsMap::_instance(), nullptr);
    EXPECT_EQ(LevelsMap::_instance()->GetMapLevels().size(), static_cast<std::size_t>(files));
    EXPECT_TRUE(r.level(files)->IsLocked);
    EXPECT_FALSE(r.level(1)->IsLocked);
    EXPECT_TRUE(r.level(2)->IsLocked);
    EXPECT_FALSE(r.shown(1, "Lock"));
    EXPECT_TRUE(r.shown(2, "Lock"));
    EXPECT_EQ(LevelsMap::_instance()->CharacterLevel.get(), r.level(1));
    EXPECT_EQ(r.level(4)->gameObject().findChild("Face/Number")->getComponent<MapLevelNumber>()->number(), 4);
}

TEST(LevelsMapTest, AWinWithOneStarOpensTheNextLevelOnly) {
    MapRig r;
    // One star is enough to open level 2. Level 3 stays locked because level 2 has no stars of its
    // own yet.
    LevelsMap::CompleteLevel(1, 1);
    EXPECT_FALSE(r.level(2)->IsLocked);
    EXPECT_TRUE(r.level(3)->IsLocked);
    EXPECT_TRUE(r.shown(1, "Stars/Star1"));
    EXPECT_FALSE(r.shown(1, "Stars/Star2"));
}

// Back on the map after a win, the character sets off from the won level to the one it opened: the
// keyboard's focus starts on the new level from the first frame, not on the one just played.
TEST(LevelsMapTest, AfterAWinTheFocusStartsOnTheLevelTheCharacterWalksTo) {
    // These values stage the return from a win: level 1 has its stars, was the last one opened,
    // and is marked as won.
    MapRig r(10, [](engine::PreferenceStore& prefs) {
        prefs.setInt("Level.001.StarsCount", 3);
        prefs.setInt("OpenLevel", 1);
        prefs.setInt("Won", 1);
    });
    ASSERT_EQ(LevelsMap::_instance()->CharacterLevel.get(), r.level(1));
    // While the character is still counted on level 1, the level it is walking to already has the
    // higher priority.
    EXPECT_EQ(r.level(2)->focusPriority(), 1);
    EXPECT_EQ(r.level(1)->focusPriority(), 0);
    ASSERT_TRUE(r.eng.runUntil([] { return LevelsMap::_instance()->CharacterLevel.get() != nullptr &&
                                           LevelsMap::_instance()->CharacterLevel->Number == 2; },
                               10));
    // On arrival the target is cleared and level 2 becomes the character's level, so the focus
    // must stay there and not drop back to level 1.
    EXPECT_EQ(LevelsMap::_instance()->ArrivingLevel.get(), nullptr);
    EXPECT_EQ(r.level(2)->focusPriority(), 1);
    EXPECT_EQ(r.level(1)->focusPriority(), 0);
}

TEST(LevelsMapTest, RecordingKeepsTheBestAndRefusesBadCounts) {
    MapRig r;
    engine::PreferenceStore& prefs = r.eng.prefs();
    LevelsMap::CompleteLevel(1, 3);
    // A weaker second result must not replace the better one, so 3 stars stay stored after a win
    // with 2.
    LevelsMap::CompleteLevel(1, 2);
    EXPECT_EQ(prefs.getInt("Level.001.StarsCount"), 3);
    // The two values just outside the accepted 1 to 3. Level 2 is already open through level 1's
    // stars, so only the count can be the reason for the refusal.
    for (int bad : {0, 4}) {
        testsupport::LogCapture log;
        LevelsMap::CompleteLevel(2, bad);
        EXPECT_TRUE(log.contains("Can't complete level 2. Invalid stars count " + std::to_string(bad) + "."));
        EXPECT_FALSE(prefs.hasKey("Level.002.StarsCount"));
    }
    testsupport::LogCapture log;
    // Here the count is valid and the lock is the reason: level 4 has no stars, so level 5 is not
    // open.
    LevelsMap::CompleteLevel(5, 2);
    EXPECT_TRUE(log.contains("Can't complete locked level 5."));
}

TEST(LevelsMapTest, ALockedButtonShowsNoStarsEvenWithStarsStored) {
    // Level 3 has stars but level 2 has none, so it is locked. Its StarsCount is still loaded as
    // 3, and only the display is held back.
    MapRig r(10, [](engine::PreferenceStore& p) { p.setInt("Level.003.StarsCount", 3); });
    EXPECT_TRUE(r.level(3)->IsLocked);
    EXPECT_EQ(r.level(3)->StarsCount, 3);
    EXPECT_FALSE(r.shown(3, "Stars/Star1"));
}

TEST(LevelsMapTest, AClickOnALockedButtonRaisesNothingAndLogsTheMove) {
    for (TranslationType kind : {TranslationType::Teleportation, TranslationType::Walk}) {
        // A new rig for each kind of move, so that the checks on the stored level and the game
        // status start from a clean state.
        MapRig r;
        LevelsMap::_instance()->translationType = kind;
        int raised = 0;
        // The event is static and shared by all maps, and the lambda refers to a local counter, so
        // the listener is removed by its id before the counter goes away.
        const int id = LevelsMap::LevelSelected().addListener([&](LevelsMap*, LevelReachedEventArgs) { ++raised; });
        testsupport::LogCapture log;
        r.level(2)->press();
        LevelsMap::LevelSelected().removeListener(id);
        EXPECT_EQ(raised, 0);
        EXPECT_TRUE(log.contains(kind == TranslationType::Walk ? "Can't go to locked level number 2."
                                                               : "Can't jump to locked level number 2."));
        EXPECT_FALSE(r.eng.prefs().hasKey("OpenLevel"));
        EXPECT_EQ(flow::GameEvent::GameStatus(), flow::GameState::Map);
    }
}

TEST(LevelsMapTest, AClickOnAnOpenLevelStoresItSetsPlayMenuAndWalksThere) {
    // Stars on levels 1 and 2 open level 3 and place the character there, so the click on level 1
    // gives it a way to walk.
    MapRig r(10, [](engine::PreferenceStore& p) {
        p.setInt("Level.001.StarsCount", 2);
        p.setInt("Level.002.StarsCount", 1);
    });
    EXPECT_EQ(LevelsMap::_instance()->CharacterLevel.get(), r.level(3));
    int reached = 0;
    const int id = LevelsMap::LevelReached().addListener([&](LevelsMap*, LevelReachedEventArgs e) { reached = e.Number; });
    r.level(1)->press();
    // The choice is stored and the status changed during the press itself, while the character is
    // still walking. LevelReached comes only at the end of the walk.
    EXPECT_EQ(r.eng.prefs().getInt("OpenLevel"), 1);
    EXPECT_EQ(flow::GameEvent::GameStatus(), flow::GameState::PlayMenu);
    EXPECT_TRUE(LevelsMap::_instance()->waypointsMover->isRunning());
    r.eng.runUntil([&] { return reached == 1; }, 5);
    LevelsMap::LevelReached().removeListener(id);
    EXPECT_EQ(reached, 1);
}

TEST(LevelsMapTest, ClearingAllProgressLocksEverythingButLevelOne) {
    MapRig r(10, [](engine::PreferenceStore& p) {
        // Stars on levels 1 to 5 make level 6 the latest one reached, for the map and the profile
        // alike.
        for (int n = 1; n <= 5; ++n) p.setInt(flow::starsKey(n), 2);
    });
    EXPECT_EQ(LevelsMap::_instance()->CharacterLevel.get(), r.level(6));
    EXPECT_EQ(player::InitScript::Instance()->GetLatestReachedLevel(), 6);
    LevelsMap::ClearAllProgress();
    for (int n = 1; n <= 10; ++n) EXPECT_FALSE(r.eng.prefs().hasKey(flow::starsKey(n))) << n;
    // The map on screen follows at once: the character goes back and the locks return without
    // loading the scene again.
    EXPECT_EQ(LevelsMap::_instance()->CharacterLevel.get(), r.level(1));
    EXPECT_TRUE(r.level(2)->IsLocked);
}

TEST(MapLevelNumberTest, ReadsTheNumberFromTheButtonName) {
    EXPECT_EQ(levelNumberFromName("Level12"), 12);
    // A name without a number gives 0, which is no level on the map, since levels start at 1.
    EXPECT_EQ(levelNumberFromName("Level"), 0);
    EXPECT_EQ(levelNumberFromName("LevelX"), 0);
}

TEST(LevelsMapTest, ANewRunStartsWithoutTheLastRunsListenersAndMap) {
    int told = 0;
    std::size_t ownListeners = 0;  // the map's own (it hands the choice down to the profile)
    {
        engine::Engine first;
        // Taken before the test adds its own listener, so it is the count a new run should start
        // with.
        ownListeners = LevelsMap::LevelSelected().listenerCount();
        LevelsMap::LevelSelected().addListener([&](LevelsMap*, LevelReachedEventArgs) { ++told; });
        LevelsMap::LevelReached().addListener([&](LevelsMap*, LevelReachedEventArgs) { ++told; });
        LevelsMap::LevelSelected().invoke(nullptr, {1});
        // Only the LevelSelected listener has run, as LevelReached was not raised.
        ASSERT_EQ(told, 1);
    }
    // The first engine is gone by now, and no scene is loaded here, so there must be no map.
    engine::Engine second;
    EXPECT_EQ(LevelsMap::_instance(), nullptr);
    EXPECT_EQ(LevelsMap::LevelSelected().listenerCount(), ownListeners);
    EXPECT_EQ(LevelsMap::LevelReached().listenerCount(), 0u);
    LevelsMap::LevelSelected().invoke(nullptr, {1});
    // If the first run's listener had survived, this second call would have raised the count to 2.
    EXPECT_EQ(told, 1);
}

}  // namespace
}  // namespace map
