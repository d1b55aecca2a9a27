#pragma once
// What the boost button and the boost shop need from the folders above the profile: the field's
// launcher, the menus and the ad layer. The profile cannot include them, so the scene assembly
// (content) implements this and puts it in the running engine's registry; without one (a test of
// the profile alone) the boosts act as outside a level with no menus and no ads.

#include <functional>

#include "engine/Engine.h"
#include "util/GameTypes.h"

namespace engine {
class GameObject;
class Tracked;
}  // namespace engine

namespace player {

class BoostShop;

class BoostHost {
public:
    // The field: whether a level is in play, and its launcher ball.
    virtual bool levelInPlay() const = 0;
    virtual bool launcherBallHasPowerUp() const = 0;
    virtual void boostLauncherBall(field::BoostType type) = 0;
    // Shows the longer aim line's effect on the catapult cell.
    virtual void showAimBoost() = 0;
    // Listens to every launch (Ball::OnThrew) while `owner` lives.
    virtual int addShotListener(std::function<void()> listener, const engine::Tracked* owner) = 0;
    virtual void removeShotListener(int id) = 0;

    // The menus.
    virtual BoostShop* boostShop() = 0;
    virtual void showPurchased(field::BoostType type) = 0;
    virtual void showCurrencyShopForBoost() = 0;
    virtual void showPanel(engine::GameObject& panel) = 0;
    virtual void closePanel(engine::GameObject& panel) = 0;
    virtual void playClick() = 0;

    // The ad layer: its rewarded video.
    virtual bool adsPresent() const = 0;
    virtual bool rewardRestTimeUp() = 0;
    virtual bool rewardLoaded() const = 0;
    virtual void showRewardedVideo(field::BoostType type) = 0;
    // The rewarded video's events; a listener is called on the ad layer's thread.
    enum class VideoEvent { Rewarded, Loaded, Closed };
    virtual int addVideoListener(VideoEvent event, std::function<void()> listener) = 0;
    virtual void removeVideoListener(VideoEvent event, int id) = 0;

    static BoostHost* Instance() { return engine::registered<BoostHost>(); }

protected:
    ~BoostHost() = default;
};

}  // namespace player
