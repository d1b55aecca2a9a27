#pragma once
// The behaviour of one menu panel: its opening and closing motion, and the operations its buttons
// are bound to. What several operations do depends on the name of the panel object:
//   "PreFailedBanner"   Play continues the failed level for gems; CloseMenu declines (GameOver);
//                       BuyGems opens the gem shop for the reason FailBanner
//   "MenuPlay"          Play starts the chosen level (with a life) or opens the life shop
//   "MenuComplete", "MenuGameOver"   CloseMenu returns to the map; so does Play (and on "PlayMain")
// Every button operation except Pause, ShowMenu, ShowLoading, LoseLifeAndGoMap, RestartLevel,
// PlayTutorial, GoOnFailed, ShowAds, ShowGameOver, SoundOff, MusicOff, Info and Quit begins with
// the click sound (the buttons of those play it themselves). Panels play the opening swish when
// shown (PlayOnShow) and the closing one when hidden.
//
// The panel's look: a child "Dimmer" fades in and out, a child "Window" pops, slides or drops in
// (Motion); the end of the opening motion calls OnFinished. While a panel closes its buttons take
// no presses, and it hides when the closing motion ends.

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Tween.h"

namespace engine {
class GameObject;
class Image;
}

namespace flow {

enum class BuyCoinShopType { MainMenu = 0, BuyLife = 1, BuyBoost = 2, FailBanner = 3 };
const char* buyCoinShopTypeName(BuyCoinShopType t);

class AnimationManager : public engine::Component {
public:
    enum class Motion { Pop, SlideUp, DropDown, SlideIn, Fade };

    bool PlayOnShow = true;
    BuyCoinShopType shopType = BuyCoinShopType::MainMenu;
    Motion motion = Motion::Pop;
    float openSeconds = 0.32f;
    float closeSeconds = 0.16f;
    // The dimmer's opacity when fully shown.
    float dimAlpha = 0.72f;

    // Button operations.
    void PlaySoundButton();
    void CloseMenu();
    void Next();
    void GoToMap();
    void Pause();
    void ShowMenu(engine::GameObject* panel);
    void ShowLoading(engine::GameObject* panel);
    void LoseLifeAndGoMap();
    void Play();
    void BuyGems();
    void BuyLifeShop();
    void RestartLevel();
    void PlayTutorial();
    void GoOnFailed();
    void BuyLife(engine::GameObject* button);
    void ShowAds();
    void ShowGameOver();
    void ShowSettings(engine::GameObject* panel);
    void SoundOff(engine::GameObject* marker);
    void MusicOff(engine::GameObject* marker);
    void Info() {}
    void Quit();
    void FaceBookLogin();
    void FaceBookLogout();
    void Share();
    // The end of the opening motion.
    void OnFinished();

    // Whether the panel is on its way out.
    bool closing() const { return closing_; }
    // The opening motion has ended (or the panel has no motion).
    bool opened() const { return opened_; }
    // Hides at once, with no motion and no sound (for a panel another one replaces).
    void hideNow();

    // Plays the click sound, for buttons that are not bound to an operation of a panel.
    static void playClick();

    // What the login, logout and share buttons do; the social layer sets them when it starts.
    struct SocialActions {
        std::function<void()> login, logout, share;
    };
    static void setSocialActions(SocialActions actions);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    // Tweens the dimmer's transparency from `from` to `to`.
    void fadeDimmer(engine::Image& dimmer, float from, float to, float seconds, engine::Ease ease);
    void closePanel();
    void startOpening();
    void setButtonsEnabled(bool on);
    engine::GameObject* window() const;
    engine::Image* dimmer() const;
    bool named(const char* name) const;

    bool closing_ = false;
    bool opened_ = false;
    engine::TweenId windowTween_ = 0;
    engine::TweenId dimTween_ = 0;
};

}  // namespace flow
