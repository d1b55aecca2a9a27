// The keyboard reaches every button of every panel: with each panel of the map and of the game
// shown over its real scene, every interactable button inside it can take the focus (no other
// element covers it), and the arrows lead from the panel's first focus to every one of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/KeyboardFocus.h"
#include "engine/PreferenceStore.h"
#include "field/LevelData.h"
#include "flow/GameEvent.h"
#include "flow/MenuManager.h"
#include "support/HeadlessScreen.h"

namespace flow {
namespace {

class PanelFocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen_.open());
        engine_ = screen_.engine.get();
        engine::KeyboardFocus::setEnabled(true);
    }
    void TearDown() override {
        engine::KeyboardFocus::reset();
    }
    void open(const char* scene, int level) {
        engine_->prefs().setInt("OpenLevel", level);
        content::registerScenes(engine_->world());
        engine_->world().loadScene(scene);
        engine_->world().applyPendingLoad();
        engine_->runUntil([] { return false; }, 1.0f);
    }
    void press(const char* key) {
        engine_->input().keyDown(key);
        engine_->frame();
        engine_->input().keyUp(key);
        engine_->frame();
    }
    static std::string name(const engine::Pressable* p) { return p ? p->gameObject().name() : "(none)"; }

    static void buttonsUnder(engine::GameObject* o, std::vector<engine::Pressable*>& out) {
        if (!o->activeInHierarchy()) return;
        if (auto* b = o->getComponent<engine::Button>(); b && b->interactable()) out.push_back(b);
        for (engine::GameObject* c : o->children()) buttonsUnder(c, out);
    }

    // Shows the panel, then walks the focus graph from the panel's first focus with the four arrows.
    void checkPanel(engine::GameObject* panel, const std::string& label) {
        ASSERT_NE(panel, nullptr) << label;
        MenuManager::Show(panel);
        engine_->runUntil([] { return false; }, 0.8f);
        std::vector<engine::Pressable*> buttons;
        buttonsUnder(panel, buttons);
        ASSERT_FALSE(buttons.empty()) << label;
        const std::vector<engine::Pressable*> reachable = engine::KeyboardFocus::reachable(engine_->world());
        for (engine::Pressable* b : buttons)
            EXPECT_NE(std::find(reachable.begin(), reachable.end(), b), reachable.end())
                << label << ": " << name(b) << " cannot take the focus";

        // The first arrow shows the focus inside the panel.
        engine::KeyboardFocus::reset();
        engine::KeyboardFocus::focusOn(nullptr);
        press("down");
        engine::Pressable* first = engine::KeyboardFocus::focused();
        ASSERT_NE(std::find(buttons.begin(), buttons.end(), first), buttons.end())
            << label << ": the first focus is " << name(first);

        std::set<engine::Pressable*> seen{first};
        std::vector<engine::Pressable*> todo{first};
        while (!todo.empty()) {
            engine::Pressable* from = todo.back();
            todo.pop_back();
            for (const char* key : {"up", "down", "left", "right"}) {
                engine::KeyboardFocus::focusOn(from);
                press(key);
                engine::Pressable* to = engine::KeyboardFocus::focused();
                if (to && seen.insert(to).second) todo.push_back(to);
            }
        }
        for (engine::Pressable* b : buttons)
            EXPECT_TRUE(seen.count(b)) << label << ": the arrows never reach " << name(b);
        panel->setActive(false);
        engine_->runUntil([] { return false; }, 0.2f);
    }

    testsupport::HeadlessScreen screen_;
    engine::Engine* engine_ = nullptr;
};

TEST_F(PanelFocusTest, MapPanels) {
    open(content::kMapScene, 3);
    MenuManager& m = *MenuManager::Instance();
    checkPanel(m.MenuPlay.get(), "play");
    checkPanel(m.MenuSettings.get(), "settings");
    checkPanel(m.MenuLifeShop.get(), "life shop");
    checkPanel(m.MenuCurrencyShop.get(), "gem shop");
    checkPanel(m.CongratulationsMenu.get(), "congratulations");
}

TEST_F(PanelFocusTest, GamePanels) {
    // A level whose start shows no tutorial page.
    open(content::kGameScene, 9);
    engine_->runUntil([] { return GameEvent::GameStatus() == GameState::Playing; }, 5.0f);
    MenuManager& m = *MenuManager::Instance();
    checkPanel(m.MenuPause.get(), "pause");
    checkPanel(m.PreFailedBanner.get(), "continue");
    checkPanel(m.MenuFailed.get(), "failed");
    checkPanel(m.MenuWin.get(), "win");
    checkPanel(m.MenuPurchased.get(), "purchased");
    checkPanel(m.RewardPopup.get(), "reward");
}

}  // namespace
}  // namespace flow
