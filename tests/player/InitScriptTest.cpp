// The player profile: a first launch starts a fresh profile from the settings, a later launch
// reads the stored one; lives and gems change only as the economy allows and every change is
// stored; the saves on leaving; the level choice from the map.

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PreferenceStore.h"
#include "player/InitScript.h"
#include "player/PlayerProfile.h"
#include "player/LevelEditorBase.h"
#include "engine/World.h"
#include "flow/GameEvent.h"
#include "map/LevelsMap.h"
#include "player/BoostVariables.h"
#include "player/DateText.h"

namespace player {
namespace {

// Drives the player profile through a real engine and checks both places a value lives:
// PlayerProfile in memory and the preference store. Adding InitScript to an object does the launch
// work at once, creating the settings and then filling the profile from them or from the store, so
// a test that wants a later launch must write its preferences first. Changes made through
// InitScript reach the store, while the setters of PlayerProfile serve to arrange a state. The
// asset folder set here is where the shipped settings are read from.
engine::EngineConfig config() {
    engine::EngineConfig c;
    c.assetDir = GLIMMER_SOURCE_ASSETS;
    return c;
}

// Nothing here creates the settings: LevelEditorBase::THIS() is filled by adding InitScript. Lives
// and gems are compared with those settings rather than with fixed numbers, so new tuning values
// do not break the test.
TEST(InitScriptTest, FirstLaunchGivesTheSettingsLivesAndGemsWithSoundAndMusicOn) {
    engine::Engine eng(config());
    auto* profile = eng.world().createObject("Profile")->addComponent<InitScript>();
    ASSERT_EQ(InitScript::Instance(), profile);
    ASSERT_TRUE(LevelEditorBase::THIS());
    auto& prefs = eng.prefs();
    EXPECT_EQ(PlayerProfile::current().Lifes(), LevelEditorBase::THIS()->CapOfLife);
    EXPECT_EQ(PlayerProfile::current().Gems(), LevelEditorBase::THIS()->FirstGems);
    EXPECT_EQ(prefs.getInt("Lifes"), PlayerProfile::current().Lifes());
    EXPECT_EQ(prefs.getInt("Gems"), PlayerProfile::current().Gems());
    EXPECT_EQ(prefs.getInt("Lauched"), 1);
    EXPECT_EQ(prefs.getFloat("Music"), 1.0f);
    EXPECT_EQ(prefs.getInt("Sound"), 1);
}

// The inner scope destroys the first engine before the second is built. Profile and boosts belong
// to the running engine, so current() must be asked again afterwards; a reference kept from the
// first engine would no longer be valid.
TEST(PlayerProfileTest, EachEngineStartsFromAFreshProfileAndNoBoosts) {
    {
        engine::Engine first(config());
        first.world().createObject("Profile")->addComponent<InitScript>();
        PlayerProfile::current().SetGems(40);
        PlayerProfile::current().SetRestLifeTimer(90);
        BoostVariables::current().AimBoost = true;
        ASSERT_EQ(PlayerProfile::current().Gems(), 40);
    }
    engine::Engine second(config());
    EXPECT_EQ(InitScript::Instance(), nullptr);
    const PlayerProfile& fresh = PlayerProfile::current();
    EXPECT_EQ(fresh.Gems(), 0);
    EXPECT_EQ(fresh.Lifes(), 0);
    EXPECT_EQ(fresh.CapOfLife(), 5);
    EXPECT_EQ(fresh.RestLifeTimer(), 0);
    EXPECT_FALSE(BoostVariables::current().AimBoost);
}

TEST(InitScriptTest, LaterLaunchReadsTheStoredProfile) {
    engine::Engine eng(config());
    // A stored Lauched of 1 selects the later launch; without it the settings would supply the
    // lives and gems instead of the 2 and 77 below.
    eng.prefs().setInt("Lauched", 1);
    eng.prefs().setInt("Lifes", 2);
    eng.prefs().setInt("Gems", 77);
    eng.world().createObject("Profile")->addComponent<InitScript>();
    EXPECT_EQ(PlayerProfile::current().Lifes(), 2);
    EXPECT_EQ(PlayerProfile::current().Gems(), 77);
}

TEST(InitScriptTest, AddLifeStopsAtTheCapAndStoresTheLives) {
    engine::Engine eng(config());
    auto* profile = eng.world().createObject("Profile")->addComponent<InitScript>();
    const int cap = PlayerProfile::current().CapOfLife();
    struct Case {
        int before, add, expected;
    };
    // With a cap of 5 these are 5 + 1 = 5, 3 + 1 = 4 and 0 + 8 = 5: an addition that would pass
    // the cap is cut, not refused.
    const Case cases[] = {{cap, 1, cap}, {cap - 2, 1, cap - 1}, {0, cap + 3, cap}};
    for (const Case& c : cases) {
        PlayerProfile::current().SetLifes(c.before);
        profile->AddLife(c.add);
        EXPECT_EQ(PlayerProfile::current().Lifes(), c.expected) << c.before << " + " << c.add;
        EXPECT_EQ(eng.prefs().getInt("Lifes"), c.expected);
    }
    PlayerProfile::current().SetLifes(cap + 2);
    EXPECT_EQ(profile->GetLife(), cap);
    EXPECT_EQ(eng.prefs().getInt("Lifes"), cap);
}

// Loading takes the stored number as it is, even above the cap. The correction happens on reading
// through GetLife, which lowers the profile and writes the lowered number back.
TEST(InitScriptTest, GetLifeLowersAStoredSevenToTheCap) {
    engine::Engine eng(config());
    eng.prefs().setInt("Lauched", 1);
    eng.prefs().setInt("Lifes", 7);
    auto* profile = eng.world().createObject("Profile")->addComponent<InitScript>();
    EXPECT_EQ(PlayerProfile::current().Lifes(), 7);
    EXPECT_EQ(profile->GetLife(), 5);
    EXPECT_EQ(eng.prefs().getInt("Lifes"), 5);
}

TEST(InitScriptTest, SpendLifeAtZeroChangesAndWritesNothing) {
    engine::Engine eng(config());
    auto* profile = eng.world().createObject("Profile")->addComponent<InitScript>();
    PlayerProfile::current().SetLifes(0);
    // With the key removed, any write would bring it back, even a write of 0, which comparing
    // values could not show.
    eng.prefs().deleteKey("Lifes");
    profile->SpendLife(1);
    EXPECT_EQ(PlayerProfile::current().Lifes(), 0);
    EXPECT_FALSE(eng.prefs().hasKey("Lifes"));
    PlayerProfile::current().SetLifes(3);
    profile->SpendLife(1);
    EXPECT_EQ(PlayerProfile::current().Lifes(), 2);
    EXPECT_EQ(eng.prefs().getInt("Lifes"), 2);
    profile->RestoreLifes();
    EXPECT_EQ(PlayerProfile::current().Lifes(), PlayerProfile::current().CapOfLife());
    EXPECT_EQ(eng.prefs().getInt("Lifes"), PlayerProfile::current().CapOfLife());
}

TEST(InitScriptTest, GemOperationsStoreTheBalance) {
    engine::Engine eng(config());
    auto* profile = eng.world().createObject("Profile")->addComponent<InitScript>();
    struct Step {
        void (InitScript::*op)(int);
        int n, expected;
    };
    // The steps build on each other, so their order matters: set 40, 40 + 5 = 45, 45 - 12 = 33.
    const Step steps[] = {{&InitScript::SetGems, 40, 40}, {&InitScript::AddGems, 5, 45}, {&InitScript::SpendGems, 12, 33}};
    for (const Step& s : steps) {
        (profile->*s.op)(s.n);
        EXPECT_EQ(PlayerProfile::current().Gems(), s.expected);
        EXPECT_EQ(eng.prefs().getInt("Gems"), s.expected);
    }
}

TEST(InitScriptTest, PauseKeepsAZeroTimerOutOfTheStoreButDisablingStoresIt) {
    engine::Engine eng(config());
    auto* profile = eng.world().createObject("Profile")->addComponent<InitScript>();
    eng.runFrames(1);  // the application's notices reach started components
    // 321 is a marker: if it is still there after the pause, the zero timer was not written. The
    // leaving date is stored all the same.
    eng.prefs().setFloat("RestLifeTimer", 321);
    PlayerProfile::current().SetRestLifeTimer(0);
    eng.world().broadcastApplicationPause(true);
    EXPECT_EQ(eng.prefs().getFloat("RestLifeTimer"), 321);
    EXPECT_TRUE(parseDateText(eng.prefs().getString("DateOfExit")).has_value());

    // A timer above zero is written on pause, replacing the marker.
    PlayerProfile::current().SetRestLifeTimer(12.5f);
    eng.world().broadcastApplicationPause(true);
    EXPECT_EQ(eng.prefs().getFloat("RestLifeTimer"), 12.5f);

    // Disabling has no such exception: the zero overwrites the 12.5 just stored.
    PlayerProfile::current().SetRestLifeTimer(0);
    profile->setEnabled(false);
    EXPECT_EQ(eng.prefs().getFloat("RestLifeTimer"), 0);
}

TEST(InitScriptTest, LevelChoiceStoresTheLevelAndOpensThePlayMenuState) {
    engine::Engine eng(config());
    eng.world().createObject("GameEvent")->addComponent<flow::GameEvent>();
    eng.world().createObject("Profile")->addComponent<InitScript>()->OnLevelClicked(3);
    EXPECT_EQ(eng.prefs().getInt("OpenLevel"), 3);
    EXPECT_EQ(flow::GameEvent::GameStatus(), flow::GameState::PlayMenu);
}

TEST(InitScriptTest, LevelChoiceIsIgnoredWhileAMenuShowsOrThePointerIsOverTheInterface) {
    // Each blocker gets its own engine, so one that works cannot hide another that does not. An
    // empty object with the menu's name is enough to block the choice. A blocked click must leave
    // both the stored level and the game state alone.
    for (const char* blocker : {"MenuPlay", "MenuCurrencyShop", "MenuLifeShop", "interface"}) {
        engine::Engine eng(config());
        eng.world().createObject("GameEvent")->addComponent<flow::GameEvent>();
        auto* profile = eng.world().createObject("Profile")->addComponent<InitScript>();
        if (std::string(blocker) == "interface") eng.input().setOverInterfaceTest([](engine::Vec2) { return true; });
        else eng.world().createObject(blocker);
        profile->OnLevelClicked(4);
        EXPECT_FALSE(eng.prefs().hasKey("OpenLevel")) << blocker;
        EXPECT_NE(flow::GameEvent::GameStatus(), flow::GameState::PlayMenu) << blocker;
    }
}

TEST(DateTextTest, RoundTripsToTheSecondAndRejectsOtherText) {
    // The text carries no fractions, so the time is cut to whole seconds before it is formatted.
    // Its 19 characters are ten for the date, the T at index 10 and eight for the time.
    const auto now = std::chrono::time_point_cast<std::chrono::seconds>(Clock::now());
    const std::string text = formatDateText(now);
    ASSERT_EQ(text.size(), 19u);
    EXPECT_EQ(text[10], 'T');
    const auto back = parseDateText(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(*back - now).count(), 0);
    // Years beyond what the clock holds (its nanoseconds end in 2262) are no date either.
    for (const char* bad : {"", "12/23/2026 4:08:56 AM", "2026-13-01T00:00:00", "2026-12-23 04:08:56", "yesterday",
                            "3000-01-01T00:00:00", "9999-12-31T23:59:59", "0001-01-01T00:00:00"})
        EXPECT_FALSE(parseDateText(bad).has_value()) << bad;
}

}  // namespace
}  // namespace player
