/*
 * Opens menu panels, by game state or on request. While enabled it listens to OnStatus, and
 * onStatus passes the matching panel to Show, which the other Show methods go through too. A
 * panel's own AnimationManager tells whether it is closing, and both Show and isShowing treat such
 * a panel as no longer open.
 */
#include "flow/MenuManager.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "flow/GameEvent.h"
#include "flow/MenuEconomy.h"
#include "flow/PurchasedMenu.h"

namespace flow {

void MenuManager::awake() {
    instanceEntry_.emplace(world().engine().registry(), this);
    if (engine::GameObject* loading = world().find("CanvasLoading"))
        if (engine::GameObject* first = loading->child(0)) Loading = first;
}

void MenuManager::onEnable() {
    // The id is kept so that onDisable removes exactly this listener; otherwise each new enabling
    // would add one more.
    listener_ = GameEvent::OnStatus().addListener([this](GameState s) { onStatus(s); }, this);
}

void MenuManager::onDisable() {
    GameEvent::OnStatus().removeListener(listener_);
    listener_ = 0;
}

void MenuManager::onDestroy() { instanceEntry_.reset(); }

void MenuManager::Show(engine::GameObject* panel) {
    if (!panel) return;
    // A closing panel is still active, so activating it alone would change nothing; switching it
    // off first makes the activation below a fresh showing.
    if (auto* m = panel->getComponent<AnimationManager>(); m && m->closing() && panel->activeSelf()) {
        // Shown again while on its way out: start over.
        panel->setActive(false);
    }
    panel->setActive(true);
}

bool MenuManager::isShowing(const engine::GameObject* panel) {
    if (!panel || !panel->activeInHierarchy()) return false;
    const auto* m = panel->getComponent<AnimationManager>();
    return !m || !m->closing();
}

void MenuManager::onStatus(GameState s) {
    switch (s) {
        case GameState::PlayMenu: Show(MenuPlay.get()); break;
        case GameState::GameOver:
            // The life goes first, so that the failure menu shows the lives that are left.
            economy::spendLife(1);
            Show(MenuFailed.get());
            break;
        case GameState::PreFailed: Show(PreFailedBanner.get()); break;
        case GameState::Pause: Show(MenuPause.get()); break;
        case GameState::WinMenu: Show(MenuWin.get()); break;
        case GameState::PrePlayBanner: Show(PrePlayBanner.get()); break;
        default: break;
    }
}

void MenuManager::ShowCurrencyShop(BuyCoinShopType type) {
    engine::GameObject* shop = MenuCurrencyShop.get();
    if (!shop) return;
    // Set before Show, so the reason is in place by the time the panel becomes active.
    if (auto* m = shop->getComponent<AnimationManager>()) m->shopType = type;
    Show(shop);
}

void MenuManager::ShowLifeShop() { Show(MenuLifeShop.get()); }

void MenuManager::ShowTutorial() {
    // Looked up on request until found, then kept; "MenuTutorial" wins over "Tutorial", and with
    // neither found Show gets null and does nothing.
    if (!MenuTutorial) {
        // The tutorial panel may be built after the menus.
        if (engine::GameObject* canvas = &gameObject()) {
            engine::GameObject* t = canvas->findChild("MenuTutorial");
            if (!t) t = canvas->findChild("Tutorial");
            if (t) MenuTutorial = t;
        }
    }
    Show(MenuTutorial.get());
}

void MenuManager::ShowPurchased(int boost) {
    engine::GameObject* notice = MenuPurchased.get();
    if (!notice) return;
    if (auto* p = notice->getComponent<PurchasedMenu>()) p->SetIconSprite(boost);
    Show(notice);
}

void MenuManager::ShowCongratulations() { Show(CongratulationsMenu.get()); }

// This order is the order of the names in showingPanels; a new panel field must be added here to
// be reported.
std::vector<const MenuManager::Panel*> MenuManager::panels() const {
    return {&MenuPlay,      &MenuPause,     &MenuWin,      &MenuFailed,     &MenuCurrencyShop, &PrePlayBanner,
            &PreFailedBanner, &PreWinBanner, &RewardPopup, &MenuLifeShop,   &MenuBoostShop,    &MenuSettings,
            &MenuPurchased, &MenuTutorial,  &Loading,      &CongratulationsMenu};
}

std::vector<std::string> MenuManager::showingPanels() const {
    std::vector<std::string> names;
    // isShowing is false for an empty handle, so the name is read only from a panel that exists.
    for (const Panel* p : panels())
        if (isShowing(p->get())) names.push_back((*p)->name());
    return names;
}

}  // namespace flow
