// The profile's part the field uses: a first launch starts a fresh profile from the settings, a
// later launch reads the stored one, and AddLife stops at the cap.

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PreferenceStore.h"
#include "player/InitScript.h"
#include "player/LevelEditorBase.h"

namespace player {
namespace {

engine::EngineConfig config() {
    engine::EngineConfig c;
    c.assetDir = GLIMMER_SOURCE_ASSETS;
    return c;
}

TEST(InitScriptTest, FirstLaunchGivesTheSettingsLivesAndGemsWithSoundAndMusicOn) {
    engine::Engine eng(config());
    auto* profile = eng.world().createObject("Profile")->addComponent<InitScript>();
    ASSERT_EQ(InitScript::Instance, profile);
    ASSERT_TRUE(LevelEditorBase::THIS);
    auto& prefs = eng.prefs();
    EXPECT_EQ(InitScript::Lifes, LevelEditorBase::THIS->CapOfLife);
    EXPECT_EQ(InitScript::Gems, LevelEditorBase::THIS->FirstGems);
    EXPECT_EQ(prefs.getInt("Lifes"), InitScript::Lifes);
    EXPECT_EQ(prefs.getInt("Gems"), InitScript::Gems);
    EXPECT_EQ(prefs.getInt("Lauched"), 1);
    EXPECT_EQ(prefs.getFloat("Music"), 1.0f);
    EXPECT_EQ(prefs.getInt("Sound"), 1);
}

TEST(InitScriptTest, LaterLaunchReadsTheStoredProfile) {
    engine::Engine eng(config());
    eng.prefs().setInt("Lauched", 1);
    eng.prefs().setInt("Lifes", 2);
    eng.prefs().setInt("Gems", 77);
    eng.world().createObject("Profile")->addComponent<InitScript>();
    EXPECT_EQ(InitScript::Lifes, 2);
    EXPECT_EQ(InitScript::Gems, 77);
}

TEST(InitScriptTest, AddLifeStopsAtTheCapAndStoresTheLives) {
    engine::Engine eng(config());
    auto* profile = eng.world().createObject("Profile")->addComponent<InitScript>();
    const int cap = InitScript::CapOfLife;
    struct Case {
        int before, add, expected;
    };
    const Case cases[] = {{cap, 1, cap}, {cap - 2, 1, cap - 1}, {0, cap + 3, cap}};
    for (const Case& c : cases) {
        InitScript::Lifes = c.before;
        profile->AddLife(c.add);
        EXPECT_EQ(InitScript::Lifes, c.expected) << c.before << " + " << c.add;
        EXPECT_EQ(eng.prefs().getInt("Lifes"), c.expected);
    }
    InitScript::Lifes = cap + 2;
    EXPECT_EQ(profile->GetLife(), cap);
    EXPECT_EQ(eng.prefs().getInt("Lifes"), cap);
}

}  // namespace
}  // namespace player
