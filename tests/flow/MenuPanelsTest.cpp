// The companions of the panels: the win menu's stars and score count, the level-start popup's
// stars, the obtained-boost notice, the sound and music switches, the settings switches and the
// loading circle.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Menus.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/PreferenceStore.h"
#include "engine/Text.h"
#include "engine/UiRect.h"
#include "engine/World.h"
#include "field/Ball.h"
#include "field/LevelSessionHolder.h"
#include "field/mainscript.h"
#include "flow/AnimationManager.h"
#include "flow/GameEvent.h"
#include "flow/LoadingCircle.h"
#include "flow/MenuComplete.h"
#include "flow/MenuManager.h"
#include "flow/MenuPlay.h"
#include "flow/PurchasedMenu.h"
#include "flow/SettingsPanel.h"
#include "services/StatisticsManager.h"
#include "player/InitScript.h"

namespace flow {
namespace {

// Points the engine at the asset folder of the source tree and leaves every other setting at its
// default.
engine::EngineConfig config() {
    engine::EngineConfig c;
    c.assetDir = GLIMMER_SOURCE_ASSETS;
    return c;
}

// Each test has an engine of its own. Its world holds no menus until build() has run, so the tests
// that go through MenuManager::Instance() call build() first; the loading circle test makes its
// one element itself.
class MenuPanelsTest : public ::testing::Test {
protected:
    // Sets up the smallest world the menus need instead of loading a whole scene. The open level
    // is stored first and the GameEvent and InitScript objects exist before the menus, so the
    // panels find them when they are built. Only the game scene gets a level session.
    void build(content::MenuScene scene) {
        auto& w = eng_.world();
        eng_.prefs().setInt("OpenLevel", 7);
        w.createObject("GameEvent")->addComponent<GameEvent>();
        w.createObject("InitScript")->addComponent<player::InitScript>();
        if (scene == content::MenuScene::Game) w.createObject("LevelSession")->addComponent<field::LevelSessionHolder>();
        content::buildMenus(w, engine::Canvas::create(w)->gameObject(), scene);
        eng_.frame();
    }
    // Counts by each star's own active flag, so a star counts even while its panel is hidden. An
    // empty handle counts as a star that is not shown.
    static int shownStars(const std::array<engine::Handle<engine::GameObject>, 3>& stars) {
        int n = 0;
        for (const auto& s : stars) n += s && s->activeSelf() ? 1 : 0;
        return n;
    }
    engine::Engine eng_{config()};
};

TEST_F(MenuPanelsTest, WinMenuCountsTheScoreInStepsOf500AndShowsTheEarnedStarsOneByOne) {
    build(content::MenuScene::Game);
    struct Case {
        int stars, score;
        std::vector<std::string> shown;
    };
    // The texts each score must pass through, without repeats. 1234 goes 0, 500, 1000, and the
    // last step stops at 1234 instead of 1500; 500 ends exactly on a step; 40 is less than one
    // step; 0 never changes its text.
    const Case cases[] = {{0, 1234, {"0", "500", "1000", "1234"}},
                          {2, 500, {"0", "500"}},
                          {3, 40, {"0", "40"}},
                          {1, 0, {"0"}}};
    for (const Case& c : cases) {
        engine::GameObject* panel = MenuManager::Instance()->MenuWin.get();
        // The panel is still active from the case before, so it is hidden first: only a real
        // change from hidden to shown makes it clear the stars again.
        panel->setActive(false);
        panel->setActive(true);
        auto* complete = panel->getComponent<MenuComplete>();
        EXPECT_EQ(shownStars(complete->stars), 0) << "stars hide when the menu shows";
        // After the opening (which starts the display with the controller's values), with this case's.
        auto* motion = panel->getComponent<AnimationManager>();
        // runUntil tells whether the condition came true in time, so a panel that never finishes
        // opening stops the test here after one second.
        ASSERT_TRUE(eng_.runUntil([motion] { return motion->opened(); }, 1.0f));
        eng_.runFrames(2);
        complete->showResult(c.stars, c.score);
        // Starts from the text right after showResult and then adds only changes, so a number that
        // stays for several frames is recorded once.
        std::vector<std::string> seen{complete->score->text()};
        for (int frame = 0; frame < 20; ++frame) {
            eng_.frame();
            if (complete->score->text() != seen.back()) seen.push_back(complete->score->text());
        }
        EXPECT_EQ(seen, c.shown) << c.score;
        // A star every half second.
        for (int i = 1; i <= c.stars; ++i) {
            // An upper bound only: before the first wait at most one star may show, before the
            // second at most two. The exact number is checked after the extra second below. With
            // no stars the loop does not run.
            EXPECT_LE(shownStars(complete->stars), i);
            eng_.runUntil([] { return false; }, MenuComplete::kStarSeconds);
        }
        eng_.runUntil([] { return false; }, 1.0f);
        EXPECT_EQ(shownStars(complete->stars), c.stars) << c.stars;
    }
}

TEST_F(MenuPanelsTest, TheWinMenuTakesTheControllersScoreAtTheEndOfItsOpening) {
    build(content::MenuScene::Game);
    // The score is in place before the status changes, because the panel reads it at the end of
    // its opening. The second that follows covers both the opening and the count up to 1234.
    field::mainscript::setScore(1234);
    GameEvent::setGameStatus(GameState::WinMenu);
    auto* complete = MenuManager::Instance()->MenuWin->getComponent<MenuComplete>();
    eng_.runUntil([] { return false; }, 1.0f);
    EXPECT_EQ(complete->score->text(), "1234");
    EXPECT_EQ(shownStars(complete->stars), 0) << "no controller: no stars";
}

TEST_F(MenuPanelsTest, LevelStartPopupShowsTheStoredBestStarsOfTheChosenLevel) {
    build(content::MenuScene::Map);
    // None, some and all of the three stars. Every pass closes the popup again, so the next one
    // opens it afresh with another stored value.
    for (int best : {0, 2, 3}) {
        eng_.prefs().setInt(starsKey(7), best);
        GameEvent::setGameStatus(GameState::PlayMenu);
        auto* play = MenuManager::Instance()->MenuPlay->getComponent<MenuPlay>();
        // Straight after the status change no star shows yet, whatever is stored; they appear
        // during the half second below.
        EXPECT_EQ(shownStars(play->stars), 0);
        eng_.runUntil([] { return false; }, 0.5f);
        EXPECT_EQ(shownStars(play->stars), best);
        EXPECT_EQ(play->title->text(), "Level 7");
        // Closing the popup must also bring the status back to Map, or the next pass would not
        // start from the same state.
        MenuManager::Instance()->MenuPlay->getComponent<AnimationManager>()->CloseMenu();
        eng_.runUntil([] { return false; }, 0.5f);
        EXPECT_EQ(GameEvent::GameStatus(), GameState::Map);
    }
}

TEST_F(MenuPanelsTest, ObtainedBoostNoticePicksItsPictureAndCaption) {
    build(content::MenuScene::Game);
    auto* notice = MenuManager::Instance()->MenuPurchased->getComponent<PurchasedMenu>();
    // The picture and caption index for boosts 0 to 4: boost 0 takes entry 2, boost 2 takes entry
    // 1, and the others take entry 0.
    const int expected[] = {2, 0, 1, 0, 0};
    for (int boost = 0; boost < 5; ++boost) {
        EXPECT_EQ(PurchasedMenu::indexFor(boost), expected[boost]);
        // The notice stays open between passes, so this also checks that a second call replaces
        // the picture and caption of a notice already on screen.
        MenuManager::Instance()->ShowPurchased(boost);
        const auto index = static_cast<std::size_t>(expected[boost]);
        EXPECT_EQ(notice->icon->art(), notice->sprites[index]);
        EXPECT_EQ(notice->text->text(), notice->strings[index]);
        EXPECT_EQ(notice->icon->gameObject().localScale().x, 2.0f);
        EXPECT_TRUE(MenuManager::isShowing(MenuManager::Instance()->MenuPurchased.get()));
    }
}

TEST_F(MenuPanelsTest, SoundAndMusicSwitchesFlipTheirMarkerAndTheStoredSetting) {
    build(content::MenuScene::Map);
    engine::GameObject* settings = MenuManager::Instance()->MenuSettings.get();
    MenuManager::Show(settings);
    eng_.runUntil([] { return false; }, 0.5f);
    auto* manager = settings->getComponent<AnimationManager>();
    // The marker is the first child of the switch and means "off": it is active when the sound is
    // silent, the reverse of the stored value.
    engine::GameObject* soundMarker = settings->findChild("Window/SoundOnRow/SoundOn")->child(0);
    engine::GameObject* musicMarker = settings->findChild("Window/MusicOnRow/MusicOn")->child(0);
    // A new profile has both on.
    EXPECT_FALSE(soundMarker->activeSelf());
    EXPECT_FALSE(musicMarker->activeSelf());
    // The first pass switches both off and the second switches them on again, so both directions
    // are checked from a known start.
    for (int pass = 0; pass < 2; ++pass) {
        const bool nowOff = pass == 0;
        manager->SoundOff(soundMarker);
        manager->MusicOff(musicMarker);
        EXPECT_EQ(soundMarker->activeSelf(), nowOff);
        EXPECT_EQ(musicMarker->activeSelf(), nowOff);
        // The default of -1 is no value the switch stores, so a missing key cannot pass for "off".
        // Sound is kept as an integer, music as a float.
        EXPECT_EQ(eng_.prefs().getInt("Sound", -1), nowOff ? 0 : 1);
        EXPECT_EQ(eng_.prefs().getFloat("Music", -1), nowOff ? 0.0f : 1.0f);
    }
    // Shown again, the switches read the stored settings.
    eng_.prefs().setInt("Sound", 0);
    eng_.prefs().setFloat("Music", 0.0f);
    // Both markers are inactive after the second pass, so they can only turn active here if
    // showing the panel reads the preferences again.
    settings->setActive(false);
    settings->setActive(true);
    EXPECT_TRUE(soundMarker->activeSelf());
    EXPECT_TRUE(musicMarker->activeSelf());
}

TEST_F(MenuPanelsTest, ColourSymbolsAndFullscreenSwitchesAreKeptInThePreferences) {
    build(content::MenuScene::Map);
    auto* settings = MenuManager::Instance()->MenuSettings->getComponent<SettingsPanel>();
    std::vector<bool> applied;
    // Puts a recorder in place of the function that changes the window, so the test sees each
    // requested state in order.
    SettingsPanel::setFullscreenSwitch([&applied](bool on) { applied.push_back(on); });
    EXPECT_TRUE(SettingsPanel::symbolsShown());
    EXPECT_FALSE(SettingsPanel::fullscreenOn());
    settings->ToggleSymbols();
    EXPECT_FALSE(field::Ball::showSymbols());
    EXPECT_EQ(eng_.prefs().getInt(SettingsPanel::kSymbolsKey, -1), 0);
    settings->ToggleSymbols();
    EXPECT_TRUE(field::Ball::showSymbols());
    // Two flips from off: the recorder gets true and then false, and the stored value ends at 0.
    settings->ToggleFullscreen();
    settings->ToggleFullscreen();
    EXPECT_EQ(applied, (std::vector<bool>{true, false}));
    EXPECT_EQ(eng_.prefs().getInt(SettingsPanel::kFullscreenKey, -1), 0);
    // The switch is static and the recorder refers to the local vector, so it is removed before
    // that vector goes away.
    SettingsPanel::setFullscreenSwitch({});
}

TEST_F(MenuPanelsTest, UsageStatisticsSwitchIsOnByDefaultAndKept) {
    build(content::MenuScene::Map);
    engine::GameObject* panel = MenuManager::Instance()->MenuSettings.get();
    auto* settings = panel->getComponent<SettingsPanel>();
    MenuManager::Show(panel);
    eng_.runUntil([] { return false; }, 0.5f);
    // As with the sound, the active marker stands for "off", so it is hidden while the statistics
    // are enabled.
    engine::GameObject* marker = panel->findChild("Window/UsageStatisticsRow/UsageStatistics")->child(0);
    EXPECT_TRUE(services::StatisticsManager::enabled());
    EXPECT_FALSE(marker->activeSelf());
    settings->ToggleStatistics();
    EXPECT_FALSE(services::StatisticsManager::enabled());
    EXPECT_EQ(eng_.prefs().getInt(services::StatisticsManager::kEnabledKey, -1), 0);
    EXPECT_TRUE(marker->activeSelf());
    // Hiding and showing the panel must not bring the marker back to its default; it has to follow
    // the stored 0.
    panel->setActive(false);
    panel->setActive(true);
    EXPECT_TRUE(marker->activeSelf());
    settings->ToggleStatistics();
    EXPECT_EQ(eng_.prefs().getInt(services::StatisticsManager::kEnabledKey, -1), 1);
    EXPECT_FALSE(marker->activeSelf());
}

TEST_F(MenuPanelsTest, LoadingCircleTurnsAtItsSpeed) {
    auto* rect = engine::UiRect::create(eng_.world(), "Ring", &engine::Canvas::create(eng_.world())->gameObject());
    auto* circle = rect->gameObject().addComponent<LoadingCircle>();
    // No menu builder runs in this test, so the circle is given the element it turns by hand.
    circle->rectComponent = rect;
    eng_.frame();
    const float before = rect->gameObject().localRotation();
    eng_.runFrames(60);
    // Sixty frames make about one second, so the angle turned should equal the speed per second.
    // The direction is left open, and the margin of 4 allows for frame rounding.
    EXPECT_NEAR(std::abs(rect->gameObject().localRotation() - before), circle->rotateSpeed, 4.0f);
}

}  // namespace
}  // namespace flow
