// The game state holder: the order inside the GameStatus setter (listeners are told before the
// state is stored, so they still read the previous one), unchanged states, the Tutorial request,
// the resume after a closed menu, the out-of-moves sequence and the keys of a level's best result.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "content/Scenes.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PreferenceStore.h"
#include "field/LevelData.h"
#include "field/LevelSessionHolder.h"
#include "flow/GameEvent.h"
#include "flow/MenuManager.h"

namespace flow {
namespace {

// Drives the static state setter and compares what a listener is told with what the getter still
// returns at that moment, kept as one pair per announcement. The fixture builds a world with the
// state holder and a level session, runs one frame and only then subscribes, so anything announced
// earlier is not in the record. Tests check the result at once, or let the engine's clock run for
// the timed changes. The scene and menu tests make their own engine instead, since they need
// registered scenes or a canvas with a menu manager.
struct Seen {
    GameState previous;
    GameState told;
};

class GameEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_.world().createObject("GameEvent")->addComponent<GameEvent>();
        engine_.world().createObject("LevelSession")->addComponent<field::LevelSessionHolder>();
        engine_.frame();
        // The getter is read inside the callback, which makes the setter's order visible: if the
        // state were stored first, both halves of a pair would be equal.
        listener_ = GameEvent::OnStatus().addListener(
            [this](GameState s) { seen_.push_back({GameEvent::GameStatus(), s}); });
    }
    // The callback holds this, so it has to leave the static list before the fixture is destroyed;
    // a later announcement would otherwise write through a dangling pointer.
    void TearDown() override { GameEvent::OnStatus().removeListener(listener_); }

    engine::Engine engine_;
    std::vector<Seen> seen_;
    int listener_ = 0;
};

TEST_F(GameEventTest, ListenersSeeThePreviousStateThenItIsStored) {
    // Each step starts where the one before it ended, and the first expects Loading, so the
    // opening frame must not have moved the state.
    const std::pair<GameState, GameState> steps[] = {{GameState::Loading, GameState::WaitForPopup},
                                                     {GameState::WaitForPopup, GameState::PrePlayBanner},
                                                     {GameState::PrePlayBanner, GameState::Playing},
                                                     {GameState::Playing, GameState::BlockedGame}};
    for (const auto& [before, after] : steps) {
        ASSERT_EQ(GameEvent::GameStatus(), before);
        GameEvent::setGameStatus(after);
        // Stops the test here if nothing was recorded, because back() on an empty vector is
        // undefined.
        ASSERT_FALSE(seen_.empty());
        EXPECT_EQ(seen_.back().previous, before);
        EXPECT_EQ(seen_.back().told, after);
        EXPECT_EQ(GameEvent::GameStatus(), after);
    }
    EXPECT_EQ(seen_.size(), std::size(steps));
}

TEST_F(GameEventTest, SettingTheSameStateTellsNobody) {
    GameEvent::setGameStatus(GameState::Playing);
    GameEvent::setGameStatus(GameState::Playing);
    EXPECT_EQ(seen_.size(), 1u);
}

TEST_F(GameEventTest, TutorialIsStoredAndAnnouncedAsPlaying) {
    GameEvent::setGameStatus(GameState::PrePlayBanner);
    GameEvent::setGameStatus(GameState::Tutorial);
    // Two entries, PrePlayBanner and Playing: the value Tutorial itself reaches neither the
    // listeners nor the getter.
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_EQ(seen_.back().told, GameState::Playing);
    EXPECT_EQ(GameEvent::GameStatus(), GameState::Playing);
}

TEST_F(GameEventTest, WaitAfterCloseResumesPlayAfterOneSecond) {
    GameEvent::setGameStatus(GameState::Pause);
    GameEvent::setGameStatus(GameState::WaitAfterClose);
    const float start = engine_.time();
    engine_.runUntil([] { return GameEvent::GameStatus() == GameState::Playing; }, 3.0f);
    EXPECT_EQ(GameEvent::GameStatus(), GameState::Playing);
    // The tolerance leaves room for the clock advancing in whole frames.
    EXPECT_NEAR(engine_.time() - start, GameEvent::kResumeSeconds, 0.05f);
    ASSERT_EQ(seen_.size(), 3u);
    // Index 2 is the resume; Pause and WaitAfterClose were recorded before it.
    EXPECT_EQ(seen_[2].previous, GameState::WaitAfterClose);
}

TEST_F(GameEventTest, OutOfMovesShowsItsBannerThenOffersToContinueWhenNoMoveIsLeft) {
    // With 0 moves the sequence goes on to PreFailed; with 3 moves left it hides the banner and
    // stays in OutOfMoves.
    for (float moves : {0.0f, 3.0f}) {
        field::LevelData::setLimitAmount(moves);
        engine::Canvas* canvas = engine::Canvas::create(engine_.world());
        engine::GameObject* banner = engine_.world().createObject("OutOfMoves", &canvas->gameObject());
        banner->setActive(false);
        GameEvent::setGameStatus(GameState::Playing);
        GameEvent::setGameStatus(GameState::OutOfMoves);
        engine_.frame();
        EXPECT_TRUE(banner->activeSelf());
        // The condition is never true, so the full 1.6 s pass, enough for the banner to come and
        // go.
        engine_.runUntil([] { return false; }, 1.6f);
        EXPECT_FALSE(banner->activeSelf());
        EXPECT_EQ(GameEvent::GameStatus(), moves <= 0 ? GameState::PreFailed : GameState::OutOfMoves) << moves;
        // Each round makes its own canvas and banner. The old pair is removed first, and the frame
        // lets that take effect, so the next round has a single OutOfMoves object.
        engine_.world().destroy(&canvas->gameObject());
        engine_.frame();
    }
}

TEST(GameEventScenes, LoadingTheMapSetsMapClearsTheWonMarkAndTellsItsListeners) {
    engine::Engine eng;
    content::registerScenes(eng.world());
    eng.prefs().setInt("Won", 1);
    int mapStates = 0;
    // Subscribed before the load, because the announcement is made while the scene is being
    // loaded.
    const int id = GameEvent::OnMapState().addListener([&mapStates] { ++mapStates; });
    eng.world().loadScene("map");
    eng.world().applyPendingLoad();
    GameEvent::OnMapState().removeListener(id);
    EXPECT_EQ(GameEvent::GameStatus(), GameState::Map);
    // The default of -1 tells a stored zero from a key that is missing.
    EXPECT_EQ(eng.prefs().getInt("Won", -1), 0);
    EXPECT_EQ(mapStates, 1);
}

TEST(GameEventMenus, TutorialOnLevelOneGoesThroughTheMenuManager) {
    engine::Engine eng;
    eng.world().createObject("GameEvent")->addComponent<GameEvent>();
    engine::Canvas* canvas = engine::Canvas::create(eng.world());
    engine::GameObject* tutorial = eng.world().createObject("MenuTutorial", &canvas->gameObject());
    tutorial->setActive(false);
    canvas->gameObject().addComponent<MenuManager>();
    GameEvent::Instance()->ShowTutorial();
    EXPECT_TRUE(tutorial->activeSelf());
}

TEST(GameEventMenus, ReturningToTheMapAfterWinningItsLastLevelShowsTheCongratulations) {
    struct Case {
        int levelsOnMap, wonLevel;
        bool shown;
    };
    // Winning level 3 of 3 shows the panel, level 2 of 3 does not, and a map without level objects
    // shows nothing whatever level was won.
    for (const Case& c : {Case{3, 3, true}, Case{3, 2, false}, Case{0, 1, false}}) {
        engine::Engine eng;
        eng.world().createObject("GameEvent")->addComponent<GameEvent>();
        for (int n = 1; n <= c.levelsOnMap; ++n) eng.world().createObject("Level" + std::to_string(n));
        engine::Canvas* canvas = engine::Canvas::create(eng.world());
        engine::GameObject* congratulations = eng.world().createObject("CongratulationsMenu", &canvas->gameObject());
        congratulations->setActive(false);
        canvas->gameObject().addComponent<MenuManager>()->CongratulationsMenu = congratulations;
        eng.prefs().setInt("Won", 1);
        eng.prefs().setInt("OpenLevel", c.wonLevel);
        EXPECT_EQ(GameEvent::levelsOnMap(eng.world()), c.levelsOnMap);
        GameEvent::setGameStatus(GameState::Map);
        EXPECT_EQ(congratulations->activeSelf(), c.shown) << c.levelsOnMap << " " << c.wonLevel;
        // The mark is cleared in the cases without congratulations too.
        EXPECT_EQ(eng.prefs().getInt("Won"), 0);
    }
}

// The stars key pads the number to three digits, so 7 becomes 007 while 1234 keeps its four; the
// score key has no padding.
TEST(GameEventKeys, BestResultKeysOfALevel) {
    EXPECT_EQ(starsKey(7), "Level.007.StarsCount");
    EXPECT_EQ(starsKey(1234), "Level.1234.StarsCount");
    EXPECT_EQ(scoreKey(7), "Score7");
    EXPECT_EQ(scoreKey(12), "Score12");
}

}  // namespace
}  // namespace flow
