// The menus in the two scenes: the continue offer and the life refill for gems, the level-start
// popup without lives, declining the continue, pausing, quitting the game scene and the panels the
// snapshot lists. Each test builds a small scene with the state holder, the profile, a canvas and
// the real menus, and presses the panels' buttons by name.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/Menus.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PreferenceStore.h"
#include "engine/Snapshot.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "field/LevelData.h"
#include "field/LevelSessionHolder.h"
#include "flow/AnimationManager.h"
#include "flow/GameEvent.h"
#include "flow/MenuManager.h"
#include "player/InitScript.h"
#include "player/PlayerProfile.h"
#include "player/LevelEditorBase.h"

namespace flow {
namespace {

using player::InitScript;
using player::PlayerProfile;

// Walks through the menus as a player would: a test opens a scene, sets the state, lets the
// panel's motion run, presses a button by name and checks gems, lives, state and scene. Loading a
// scene builds its state holder, profile script and menus anew. The engine, with its preference
// store, lasts for a whole test while scenes come and go in it, so loops set the gems or lives
// that their rounds depend on. Timed steps advance the engine's clock, not real time.
engine::EngineConfig config() {
    engine::EngineConfig c;
    c.assetDir = GLIMMER_SOURCE_ASSETS;
    return c;
}

// A level session is made for the game scene alone. The state holder and the profile script are
// already in the world when the menus are built.
void buildScene(engine::World& world, content::MenuScene scene) {
    world.createObject("GameEvent")->addComponent<GameEvent>();
    if (scene == content::MenuScene::Game) world.createObject("LevelSession")->addComponent<field::LevelSessionHolder>();
    world.createObject("InitScript")->addComponent<InitScript>();
    engine::Canvas* canvas = engine::Canvas::create(world);
    content::buildMenus(world, canvas->gameObject(), scene);
}

class MenuFlowTest : public ::testing::Test {
protected:
    // Registering only ties a name to its builder; objects appear when a test opens the scene.
    // Both are needed even in tests that open one, as some buttons lead to the other.
    void SetUp() override {
        auto& w = eng_.world();
        w.registerScene("game", [](engine::World& world) { buildScene(world, content::MenuScene::Game); });
        w.registerScene("map", [](engine::World& world) { buildScene(world, content::MenuScene::Map); });
    }

    // The level number is stored before the load, so it is there while the scene is built. The
    // frame at the end lets the new objects run once.
    void open(const std::string& scene) {
        eng_.prefs().setInt("OpenLevel", 1);
        eng_.world().loadScene(scene);
        eng_.world().applyPendingLoad();
        eng_.frame();
    }
    void run(float seconds) {
        // The condition is never true, so the engine runs for the whole time given.
        eng_.runUntil([] { return false; }, seconds);
    }
    // Fetched at each call, since a scene change replaces the manager and a kept reference would
    // dangle.
    MenuManager& menus() { return *MenuManager::Instance(); }
    // The button of that name on a panel.
    void press(engine::GameObject* panel, const std::string& button) {
        // An ASSERT in a helper leaves the helper, not the test, so after a failure here the test
        // goes on to its own checks.
        ASSERT_NE(panel, nullptr);
        engine::GameObject* o = findBelow(panel, button);
        ASSERT_NE(o, nullptr) << button;
        auto* b = o->getComponent<engine::Button>();
        ASSERT_NE(b, nullptr) << button;
        // The press below is a direct call that no pointer has to reach, so this check stands for
        // the player being able to use the button.
        ASSERT_TRUE(b->isActiveAndEnabled()) << button;
        b->press();
        // The frame carries out what a press has only asked for, such as a scene change; callers
        // read the new scene name right after this helper.
        eng_.frame();
    }
    // Searches depth first and returns the first match below o, or null; o itself is not compared.
    static engine::GameObject* findBelow(engine::GameObject* o, const std::string& name) {
        for (engine::GameObject* c : o->children()) {
            if (c->name() == name) return c;
            if (engine::GameObject* f = findBelow(c, name)) return f;
        }
        return nullptr;
    }
    // Runs out of moves in the game scene: the continue offer opens.
    void reachContinueOffer() {
        open("game");
        GameEvent::setGameStatus(GameState::Playing);
        field::LevelData::setLimitAmount(0);
        // Goes straight to PreFailed, which skips the out-of-moves banner and the time it takes.
        GameEvent::setGameStatus(GameState::PreFailed);
        // Half a second for the panel's opening motion, so that its buttons can be used
        // afterwards.
        run(0.5f);
        ASSERT_TRUE(MenuManager::isShowing(menus().PreFailedBanner.get()));
    }
    bool showing(const MenuManager::Panel& p) const { return MenuManager::isShowing(p.get()); }

    // Google Test makes a new fixture object for each test, so no engine is shared between tests.
    engine::Engine eng_{config()};
};

TEST_F(MenuFlowTest, ContinueForGemsSpendsThePriceOrOpensTheGemShop) {
    struct Case {
        int gems;
        bool continues;
        int gemsAfter;
    };
    // The continue price is the settings' FailedCost (12 unless the remote value says otherwise).
    const int price = player::LevelEditorBase::THIS() ? player::LevelEditorBase::THIS()->FailedCost : 12;
    // With a price of 12 the cases are 20 gems leaving 8, exactly 12 leaving 0, and 11, which is
    // one too few and stays 11.
    const Case cases[] = {{price + 8, true, 8}, {price, true, 0}, {price - 1, false, price - 1}};
    for (const Case& c : cases) {
        reachContinueOffer();
        PlayerProfile::current().SetGems(c.gems);
        // Taken after the offer is open, when the limit has been set to 0, so the purchase must
        // raise it by exactly the extra moves.
        const float movesBefore = field::LevelData::LimitAmount();
        press(menus().PreFailedBanner.get(), "Play");
        EXPECT_EQ(PlayerProfile::current().Gems(), c.gemsAfter) << c.gems;
        EXPECT_EQ(eng_.prefs().getInt("Gems"), c.continues ? c.gemsAfter : eng_.prefs().getInt("Gems")) << c.gems;
        if (c.continues) {
            const int extra = player::LevelEditorBase::THIS()->ExtraFailedMoves;
            EXPECT_EQ(field::LevelData::LimitAmount(), movesBefore + static_cast<float>(extra));
            EXPECT_EQ(GameEvent::GameStatus(), GameState::WaitAfterClose);
            // The two waits stand on either side of the one-second resume: at 0.9 s the state
            // still waits, at 1.1 s play has begun.
            run(0.9f);
            EXPECT_EQ(GameEvent::GameStatus(), GameState::WaitAfterClose);
            EXPECT_FALSE(showing(menus().PreFailedBanner));
            run(0.2f);
            EXPECT_EQ(GameEvent::GameStatus(), GameState::Playing) << c.gems;
            EXPECT_FALSE(showing(menus().MenuCurrencyShop));
        } else {
            // A refused purchase changes neither the moves nor the state. The gem shop opens over
            // the offer, which stays, so the player can return to it after buying.
            EXPECT_EQ(field::LevelData::LimitAmount(), movesBefore);
            EXPECT_EQ(GameEvent::GameStatus(), GameState::PreFailed);
            ASSERT_TRUE(showing(menus().MenuCurrencyShop));
            // The shop keeps the reason it was opened for; here it is the failed continue, while
            // the life refill gives BuyLife.
            EXPECT_EQ(menus().MenuCurrencyShop->getComponent<AnimationManager>()->shopType, BuyCoinShopType::FailBanner);
            EXPECT_TRUE(showing(menus().PreFailedBanner));
        }
    }
}

TEST_F(MenuFlowTest, DecliningTheContinueFailsTheLevelShowsTheFailureMenuAndSpendsOneLife) {
    reachContinueOffer();
    // Read once the offer is open, so the difference below is caused by the press alone.
    const int lives = PlayerProfile::current().Lifes();
    ASSERT_GT(lives, 0);
    press(menus().PreFailedBanner.get(), "CloseMenu");
    EXPECT_EQ(GameEvent::GameStatus(), GameState::GameOver);
    EXPECT_EQ(PlayerProfile::current().Lifes(), lives - 1);
    // The stored number has to follow the profile's, not just the value in memory.
    EXPECT_EQ(eng_.prefs().getInt("Lifes"), lives - 1);
    run(0.5f);
    EXPECT_TRUE(showing(menus().MenuFailed));
    // The slot is called MenuFailed but its object is MenuGameOver; lookups by name and the
    // snapshot use the object's name.
    EXPECT_EQ(menus().MenuFailed->name(), "MenuGameOver");
    // Beside "You lost one life" stand the lives that are left.
    engine::GameObject* count = findBelow(menus().MenuFailed.get(), "LivesCount");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getComponent<engine::Text>()->text(), std::to_string(lives - 1));
    EXPECT_FALSE(showing(menus().PreFailedBanner));
    // Closing the failure menu returns to the map.
    press(menus().MenuFailed.get(), "CloseMenu");
    EXPECT_EQ(eng_.world().sceneName(), "map");
}

TEST_F(MenuFlowTest, RefillForGemsRestoresEveryLifeOrOpensTheGemShop) {
    open("map");
    // Has to come after the scene is opened, as the settings object is used here without a null
    // check.
    const int price = player::LevelEditorBase::THIS()->CostIfRefill;
    struct Case {
        int gems;
        bool buys;
    };
    // The exact price leaves 0 gems, 5 more leave 5, and one gem too few buys nothing.
    for (const Case& c : {Case{price, true}, Case{price + 5, true}, Case{price - 1, false}}) {
        // One life at the start is told apart both from the full cap after a purchase and from an
        // unchanged count after a refusal.
        PlayerProfile::current().SetLifes(1);
        PlayerProfile::current().SetGems(c.gems);
        menus().ShowLifeShop();
        run(0.5f);
        ASSERT_TRUE(showing(menus().MenuLifeShop));
        press(menus().MenuLifeShop.get(), "BuyLife");
        if (c.buys) {
            EXPECT_EQ(PlayerProfile::current().Gems(), c.gems - price);
            EXPECT_EQ(PlayerProfile::current().Lifes(), PlayerProfile::current().CapOfLife());
            run(0.5f);
            EXPECT_FALSE(showing(menus().MenuLifeShop));
        } else {
            EXPECT_EQ(PlayerProfile::current().Gems(), c.gems);
            EXPECT_EQ(PlayerProfile::current().Lifes(), 1);
            ASSERT_TRUE(showing(menus().MenuCurrencyShop));
            EXPECT_EQ(menus().MenuCurrencyShop->getComponent<AnimationManager>()->shopType, BuyCoinShopType::BuyLife);
            // The rounds share one scene, so this branch hides its two panels by hand; a case
            // added after it would otherwise start with them open.
            menus().MenuCurrencyShop->setActive(false);
            menus().MenuLifeShop->setActive(false);
        }
    }
}

TEST_F(MenuFlowTest, PlayOnTheLevelStartPopupStartsTheLevelOnlyWithALife) {
    for (int lives : {0, 1}) {
        // Opened again in each round, because the round with a life ends in the game scene.
        open("map");
        PlayerProfile::current().SetLifes(lives);
        GameEvent::setGameStatus(GameState::PlayMenu);
        run(0.5f);
        ASSERT_TRUE(showing(menus().MenuPlay));
        press(menus().MenuPlay.get(), "Play");
        EXPECT_EQ(eng_.world().sceneName(), lives > 0 ? "game" : "map") << lives;
        // The count stays the same in both rounds; the life is taken when a level is failed, as
        // the test for declining the continue shows.
        EXPECT_EQ(PlayerProfile::current().Lifes(), lives) << "starting a level costs no life";
        if (lives == 0) {
            EXPECT_TRUE(showing(menus().MenuLifeShop));
        }
    }
}

TEST_F(MenuFlowTest, ClosingTheLevelStartPopupReturnsToTheMap) {
    open("map");
    GameEvent::setGameStatus(GameState::PlayMenu);
    run(0.5f);
    press(menus().MenuPlay.get(), "CloseMenu");
    // Closing takes time: the panel counts as closed and the state is read after its motion.
    run(0.5f);
    EXPECT_FALSE(showing(menus().MenuPlay));
    EXPECT_EQ(GameEvent::GameStatus(), GameState::Map);
}

TEST_F(MenuFlowTest, QuitInTheGameSceneGivesALifeBackUpToTheCapAndGoesToTheMap) {
    // With the cap already reached the extra life is cut off and the count stays at the cap; two
    // below it, the count becomes cap minus one.
    for (int below : {0, 2}) {
        open("game");
        PlayerProfile::current().SetLifes(PlayerProfile::current().CapOfLife() - below);
        GameEvent::setGameStatus(GameState::WinMenu);
        run(0.5f);
        // Calls the panel's operation directly instead of pressing a button, so the frame that the
        // press helper would run has to follow here.
        menus().MenuWin->getComponent<AnimationManager>()->Quit();
        eng_.frame();
        EXPECT_EQ(PlayerProfile::current().Lifes(), std::min(PlayerProfile::current().CapOfLife(), PlayerProfile::current().CapOfLife() - below + 1)) << below;
        EXPECT_EQ(eng_.world().sceneName(), "map");
        EXPECT_EQ(GameEvent::GameStatus(), GameState::Map);
    }
}

// The win has given its life already: both ways from the win menu to the map add none.
TEST_F(MenuFlowTest, TheWinMenusWaysToTheMapAddNoLife) {
    for (const char* button : {"Next", "GoToMap"}) {
        SCOPED_TRACE(button);
        open("game");
        // Two below the cap, so that a life added by mistake would show instead of being cut off
        // by the cap.
        PlayerProfile::current().SetLifes(PlayerProfile::current().CapOfLife() - 2);
        GameEvent::setGameStatus(GameState::WinMenu);
        run(0.5f);
        press(menus().MenuWin.get(), button);
        EXPECT_EQ(PlayerProfile::current().Lifes(), PlayerProfile::current().CapOfLife() - 2);
        EXPECT_EQ(eng_.world().sceneName(), "map");
    }
}

TEST_F(MenuFlowTest, PauseMenuPausesAndItsCloseResumesPlayAfterOneSecond) {
    open("game");
    // The transition table takes a pause request in Playing but ignores it in BlockedGame, so the
    // state is set before the button is pressed.
    GameEvent::setGameStatus(GameState::Playing);
    // The pause button is looked up in the whole world, as it belongs to the scene and not to one
    // of the panels.
    engine::GameObject* pause = eng_.world().find("Pause");
    ASSERT_NE(pause, nullptr);
    pause->getComponent<engine::Button>()->press();
    eng_.frame();
    EXPECT_EQ(GameEvent::GameStatus(), GameState::Pause);
    run(0.5f);
    ASSERT_TRUE(showing(menus().MenuPause));
    press(menus().MenuPause.get(), "CloseMenu");
    EXPECT_EQ(GameEvent::GameStatus(), GameState::WaitAfterClose);
    run(0.5f);
    EXPECT_FALSE(showing(menus().MenuPause));
    // Together with the 0.5 s before it this makes 1.1 s since the close, just past the one-second
    // wait.
    run(0.6f);
    EXPECT_EQ(GameEvent::GameStatus(), GameState::Playing);
}

TEST_F(MenuFlowTest, ThePauseButtonWaitsForTheShotUnderWay) {
    open("game");
    // The state during a launched shot, in which the transition table ignores PauseAsked, so the
    // press must leave both the state and the panel as they were.
    GameEvent::setGameStatus(GameState::BlockedGame);
    eng_.world().find("Pause")->getComponent<engine::Button>()->press();
    eng_.frame();
    EXPECT_EQ(GameEvent::GameStatus(), GameState::BlockedGame);
    EXPECT_FALSE(showing(menus().MenuPause));
}

TEST_F(MenuFlowTest, EachStateOpensItsPanelAndTheSnapshotListsTheShowingPanels) {
    // One snapshot serves all scenes: its field is worked out when it is asked for, so it follows
    // each newly opened scene.
    engine::Snapshot snapshot;
    content::addMenuSnapshotFields(snapshot);
    struct Case {
        const char* scene;
        GameState state;
        const char* panel;
    };
    const Case cases[] = {{"map", GameState::PlayMenu, "MenuPlay"},
                          {"game", GameState::Pause, "MenuPause"},
                          {"game", GameState::WinMenu, "MenuComplete"},
                          {"game", GameState::GameOver, "MenuGameOver"},
                          {"game", GameState::PreFailed, "PreFailedBanner"}};
    for (const Case& c : cases) {
        open(c.scene);
        // Before the state is set no panel may be listed, which shows that the entry below comes
        // from the state.
        EXPECT_EQ(snapshot.field("panels"), engine::Json::array()) << c.panel;
        // Gives the pause the state it follows in play; the other cases are set directly.
        if (c.state == GameState::Pause) GameEvent::setGameStatus(GameState::Playing);
        GameEvent::setGameStatus(c.state);
        run(0.5f);
        // Compared with the whole array, so a second panel left open fails the test just as a
        // missing one does.
        EXPECT_EQ(snapshot.field("panels"), engine::Json::array({c.panel})) << c.panel;
    }
    // States that belong to no panel open none.
    open("game");
    for (GameState s : {GameState::Playing, GameState::BlockedGame, GameState::WaitForPopup, GameState::OutOfMoves})
        GameEvent::setGameStatus(s);
    // Long enough for a wrongly opened panel to be listed. The last state set is OutOfMoves, whose
    // sequence can go on to PreFailed if given more time, and that state does open a panel.
    run(0.5f);
    EXPECT_EQ(snapshot.field("panels"), engine::Json::array());
}

TEST_F(MenuFlowTest, BuyGemsOnThePanelsGivesTheShopItsReason) {
    reachContinueOffer();
    // The button for buying gems has to give the same reason as a continue that the player could
    // not pay for.
    press(menus().PreFailedBanner.get(), "BuyGems");
    ASSERT_TRUE(showing(menus().MenuCurrencyShop));
    EXPECT_EQ(menus().MenuCurrencyShop->getComponent<AnimationManager>()->shopType, BuyCoinShopType::FailBanner);
    // The back key closes only the topmost panel: the shop, then the continue offer.
    eng_.input().keyDown("escape");
    // Down and up both arrive before the next frame and count as one press, which may close one
    // panel and not the offer below it as well.
    eng_.input().keyUp("escape");
    eng_.frame();
    run(0.5f);
    EXPECT_FALSE(showing(menus().MenuCurrencyShop));
    EXPECT_TRUE(showing(menus().PreFailedBanner));
    // Closing the shop leaves the offer pending, so the state must not move on to a resume or a
    // failure.
    EXPECT_EQ(GameEvent::GameStatus(), GameState::PreFailed);
}

}  // namespace
}  // namespace flow
