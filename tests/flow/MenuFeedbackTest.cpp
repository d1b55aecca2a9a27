// Every button of every menu panel answers a press with the click sound (from its operation or,
// for operations without one, from the button itself) and with its press dip; panels play the
// opening and closing swish.

#include <gtest/gtest.h>

#include "support/RecordingSound.h"

#include <algorithm>
#include <string>
#include <vector>

#include "content/Menus.h"
#include "content/Scenes.h"
#include "social/FBButton.h"
#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "engine/UiRect.h"
#include "engine/World.h"
#include "field/LevelData.h"
#include "flow/GameEvent.h"
#include "flow/MenuComplete.h"
#include "flow/MenuManager.h"
#include "flow/SoundBase.h"
#include "player/InitScript.h"
#include "player/PlayerProfile.h"

namespace flow {
namespace {


// Presses the buttons of the menu panels in the map and game scenes and counts the sounds that
// reach a recording output. The fixture sets up an engine with the project's assets, a sound bank,
// a click sound for buttons and two small scenes. Opening a scene builds its state holder, profile
// script and menus anew. The main test first gathers panel and button names, then opens the scene
// again for each button, since a press may change the panel, the state or the scene. Motions
// follow the engine's clock, so tests let time pass before they press or look.
void buildScene(engine::World& world, content::MenuScene scene) {
    world.createObject("GameEvent")->addComponent<GameEvent>();
    world.createObject("InitScript")->addComponent<player::InitScript>();
    content::buildMenus(world, engine::Canvas::create(world)->gameObject(), scene);
}

// Walks the tree depth first and puts a button before those nested in it; the starting object
// itself is not considered.
void collectButtons(engine::GameObject* o, std::vector<std::string>& out) {
    for (engine::GameObject* c : o->children()) {
        if (c->getComponent<engine::Button>()) out.push_back(c->name());
        collectButtons(c, out);
    }
}

// Returns the first match in depth-first order, so two objects of one name below the same panel
// resolve to the earlier one; null if there is none.
engine::GameObject* findBelow(engine::GameObject* o, const std::string& name) {
    for (engine::GameObject* c : o->children()) {
        if (c->name() == name) return c;
        if (engine::GameObject* f = findBelow(c, name)) return f;
    }
    return nullptr;
}

class MenuFeedbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EngineConfig c;
        c.assetDir = GLIMMER_SOURCE_ASSETS;
        eng_ = std::make_unique<engine::Engine>(c);
        eng_->world().createObject("SoundBase")->addComponent<SoundBase>();
        SoundBase::setOutput(&out_);
        // The bank is looked up at each press instead of being captured, so a press without a bank
        // is silent rather than a use of a stale pointer.
        engine::Button::setClickSound([] {
            if (SoundBase* bank = SoundBase::Instance()) bank->PlayOneShot(bank->click);
        });
        eng_->world().registerScene("game", [](engine::World& w) { buildScene(w, content::MenuScene::Game); });
        eng_->world().registerScene("map", [](engine::World& w) { buildScene(w, content::MenuScene::Map); });
    }
    // The sound output and the click sound are set through static calls and the output points into
    // this fixture, so both are taken back before the engine and the fixture go.
    void TearDown() override {
        SoundBase::setOutput(nullptr);
        engine::Button::setClickSound({});
        eng_.reset();
    }
    void open(const char* scene) {
        eng_->prefs().setInt("OpenLevel", 1);
        eng_->world().loadScene(scene);
        // loadScene only asks for the scene; this call carries it out, and the frame after it lets
        // the new objects run once before a test touches them.
        eng_->world().applyPendingLoad();
        eng_->frame();
    }
    // The names of the panels of a scene and of their buttons.
    std::vector<std::pair<std::string, std::vector<std::string>>> panelsOf(const char* scene) {
        open(scene);
        // Names are returned instead of pointers, because the caller loads the scene again and the
        // objects listed here are then replaced.
        std::vector<std::pair<std::string, std::vector<std::string>>> list;
        MenuManager& m = *MenuManager::Instance();
        for (const MenuManager::Panel* p : {&m.MenuPlay, &m.MenuPause, &m.MenuWin, &m.MenuFailed, &m.MenuCurrencyShop,
                                            &m.PreFailedBanner, &m.RewardPopup, &m.MenuLifeShop, &m.MenuSettings,
                                            &m.MenuPurchased, &m.CongratulationsMenu}) {
            // A panel that this scene does not have is an empty slot and is left out.
            if (!*p) continue;
            std::vector<std::string> buttons;
            collectButtons(p->get(), buttons);
            list.emplace_back((*p)->name(), buttons);
        }
        return list;
    }

    testsupport::RecordingSound out_;
    std::unique_ptr<engine::Engine> eng_;
};

TEST_F(MenuFeedbackTest, EveryButtonOfEveryPanelClicksAndDips) {
    int pressed = 0;
    for (const char* scene : {"map", "game"}) {
        for (const auto& [panelName, buttons] : panelsOf(scene)) {
            EXPECT_FALSE(buttons.empty()) << panelName;
            for (const std::string& button : buttons) {
                open(scene);
                // Every button is reachable: a state where the panel makes sense, then the panel.
                GameEvent::setGameStatus(GameState::Playing);
                // Sets the lives afresh, so what an earlier press did to them does not reach this
                // round.
                player::PlayerProfile::current().SetLifes(2);
                engine::GameObject* panel = eng_->world().find("Canvas")->findChild(panelName);
                ASSERT_NE(panel, nullptr);
                // Emptied before the panel opens, so the count below covers this one opening.
                out_.played.clear();
                MenuManager::Show(panel);
                // Gives the opening motion half a second before the button is pressed.
                eng_->runUntil([] { return false; }, 0.5f);
                EXPECT_EQ(out_.count("swish_0"), 1) << panelName;
                auto* b = findBelow(panel, button)->getComponent<engine::Button>();
                // The video choice shows only with the ad controller, which this engine has not.
                if (button == "WatchVideo" && !b->isActiveAndEnabled()) continue;
                // Of the login and logout buttons only the one for the login state shows.
                if (b->gameObject().getComponent<social::FBButton>() && !b->gameObject().activeSelf()) continue;
                ASSERT_TRUE(b->isActiveAndEnabled()) << panelName << "/" << button;
                out_.played.clear();
                b->press();
                // At least one, because the operation behind a button may play sounds of its own
                // besides the click.
                EXPECT_GE(out_.count("click"), 1) << panelName << "/" << button;
                // Read right after the press with no frame between, so the dip has to start with
                // the press itself.
                EXPECT_LT(b->gameObject().getComponent<engine::UiRect>()->feedbackScale(), 1.0f)
                    << panelName << "/" << button;
                ++pressed;
            }
        }
    }
    // Guards against the loops passing without doing much, for instance if panels were not found
    // or many buttons were skipped: at least 26 presses are needed.
    EXPECT_GT(pressed, 25);
}

TEST_F(MenuFeedbackTest, ClosingAPanelPlaysTheClosingSwishAndHidesItAfterItsMotion) {
    open("map");
    MenuManager& m = *MenuManager::Instance();
    MenuManager::Show(m.MenuSettings.get());
    eng_->runUntil([] { return false; }, 0.5f);
    out_.played.clear();
    findBelow(m.MenuSettings.get(), "CloseMenu")->getComponent<engine::Button>()->press();
    EXPECT_EQ(out_.count("swish_1"), 1);
    EXPECT_TRUE(m.MenuSettings->activeSelf()) << "still moving out";
    // A closing panel stays active until its motion ends, but it no longer counts as showing from
    // the press on.
    EXPECT_FALSE(MenuManager::isShowing(m.MenuSettings.get()));
    eng_->runUntil([] { return false; }, 0.3f);
    EXPECT_FALSE(m.MenuSettings->activeSelf());
}

TEST_F(MenuFeedbackTest, EachStarOfTheWinMenuLandsWithAHitAndNoStarPlaysNone) {
    for (int stars : {0, 1, 3}) {
        open("game");
        engine::GameObject* panel = MenuManager::Instance()->MenuWin.get();
        MenuManager::Show(panel);
        eng_->runUntil([] { return false; }, 0.5f);
        // The sounds of the opening are dropped, so the hits counted below come after showResult.
        out_.played.clear();
        // The score is the same in each round, which leaves the number of stars as the one thing
        // that differs.
        panel->getComponent<MenuComplete>()->showResult(stars, 1234);
        eng_->runUntil([] { return false; }, 2.0f);
        EXPECT_EQ(out_.count("hit"), stars) << stars;
    }
}

}  // namespace
}  // namespace flow
