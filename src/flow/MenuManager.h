#pragma once
// The menu controller of a scene (Instance(), the registry's): it sits on the scene's "Canvas", holds every
// panel of the scene's menus (each a direct child of the canvas, shown by activating it and hidden
// by deactivating it) and opens the panel that belongs to each new game state:
//   PlayMenu -> MenuPlay        Pause -> MenuPause          WinMenu -> MenuWin
//   GameOver -> MenuFailed, then one life is spent          PreFailed -> PreFailedBanner
//   PrePlayBanner -> PrePlayBanner
// Every other state opens nothing. A panel that a scene does not have stays empty and opens
// nothing. The loading screen is the first child of the scene object "CanvasLoading".

#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Handle.h"
#include "flow/AnimationManager.h"
#include "flow/GameState.h"

namespace engine {
class GameObject;
}

namespace flow {

class MenuManager : public engine::Component {
public:
    // The menu controller of the scene in play (the latest awake one), or nullptr.
    static MenuManager* Instance() { return engine::registered<MenuManager>(); }

    using Panel = engine::Handle<engine::GameObject>;
    Panel raycaster;  // the canvas's pointer raycaster: the canvas routes the pointer itself
    Panel MenuPlay;
    Panel MenuPause;
    Panel MenuWin;     // "MenuComplete"
    Panel MenuFailed;  // "MenuGameOver"
    Panel MenuCurrencyShop;
    Panel PrePlayBanner;
    Panel PreFailedBanner;
    Panel PreWinBanner;
    Panel RewardPopup;
    Panel MenuLifeShop;
    Panel MenuBoostShop;
    Panel MenuSettings;
    Panel MenuPurchased;
    Panel MenuTutorial;
    Panel Loading;
    Panel CongratulationsMenu;

    // Shows the gem shop and remembers why it was opened.
    void ShowCurrencyShop(BuyCoinShopType type);
    void ShowLifeShop();
    void ShowTutorial();
    // Prepares the obtained-boost notice for `boost` and shows it.
    void ShowPurchased(int boost);
    void ShowCongratulations();
    // Called when any panel under this manager closes.
    void OnCloseMenuEvent() {}

    // Shows a panel (nothing when it is missing).
    static void Show(engine::GameObject* panel);
    // The panels showing now, in the order of the fields above (a closing panel no longer counts).
    std::vector<std::string> showingPanels() const;
    // Whether this panel is shown and not on its way out.
    static bool isShowing(const engine::GameObject* panel);

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void onStatus(GameState s);
    std::vector<const Panel*> panels() const;
    int listener_ = 0;
    std::optional<engine::Registry::Entry<MenuManager>> instanceEntry_;
};

}  // namespace flow
