/*
 * Gives the boosts a way to the field, the menus and the ads by looking up the current level, menu
 * manager or ad layer on each call. The host keeps no pointer to any of them, so it can stay
 * registered while levels come and go. When a level, menu or ad layer isn't there, a request does
 * nothing and a query answers false or null. Listener ids come from the event that was subscribed
 * to and have to be handed back to that same event.
 */
#include "content/GameBoostHost.h"

#include <memory>

#include "ads/AdSdk.h"
#include "ads/AdsEvents.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "field/Ball.h"
#include "field/Square.h"
#include "field/mainscript.h"
#include "flow/AnimationManager.h"
#include "flow/MenuManager.h"
#include "player/BoostHost.h"
#include "player/BoostShop.h"

namespace content {

namespace {

field::Square* catapultCell() {
    field::mainscript* ms = field::mainscript::Instance();
    return ms && ms->boxCatapult ? ms->boxCatapult->getComponent<field::Square>() : nullptr;
}

field::Ball* launcherBall() {
    const field::Square* catapult = catapultCell();
    return catapult ? catapult->Busy() : nullptr;
}

// Adding and removing both resolve the event here, so an id goes back to the event that issued it
// as long as the caller names the same VideoEvent. Closed leaves the switch for the final return,
// which gives the function a result on every path.
ads::SdkEvent<>& videoEvent(player::BoostHost::VideoEvent event) {
    ads::RewardBasedVideoAd& video = ads::AdSdk::Instance().RewardBasedVideo();
    switch (event) {
        case player::BoostHost::VideoEvent::Rewarded: return video.OnAdRewarded;
        case player::BoostHost::VideoEvent::Loaded: return video.OnAdLoaded;
        case player::BoostHost::VideoEvent::Closed: break;
    }
    return video.OnAdClosed;
}

class GameBoostHost final : public player::BoostHost {
public:
    bool levelInPlay() const override { return field::mainscript::Instance() != nullptr; }
    // An empty launcher counts as having no power-up, so false doesn't mean that a ball is waiting
    // there.
    bool launcherBallHasPowerUp() const override {
        const field::Ball* ball = launcherBall();
        return ball && ball->PowerUp() != field::Powerups::NONE;
    }
    void boostLauncherBall(field::BoostType type) override {
        if (field::Ball* ball = launcherBall()) ball->SetBoost(type);
    }
    void showAimBoost() override {
        if (field::Square* catapult = catapultCell()) catapult->CheckAimBoost();
    }
    int addShotListener(std::function<void()> listener, const engine::Tracked* owner) override {
        return field::Ball::OnThrew().addListener(std::move(listener), owner);
    }
    void removeShotListener(int id) override { field::Ball::OnThrew().removeListener(id); }

    // Null covers three cases alike: no menu manager, no shop panel, or a panel without a
    // BoostShop component.
    player::BoostShop* boostShop() override {
        flow::MenuManager* menus = flow::MenuManager::Instance();
        engine::GameObject* panel = menus ? menus->MenuBoostShop.get() : nullptr;
        return panel ? panel->getComponent<player::BoostShop>() : nullptr;
    }
    void showPurchased(field::BoostType type) override {
        if (flow::MenuManager* menus = flow::MenuManager::Instance()) menus->ShowPurchased(static_cast<int>(type));
    }
    void showCurrencyShopForBoost() override {
        if (flow::MenuManager* menus = flow::MenuManager::Instance())
            menus->ShowCurrencyShop(flow::BuyCoinShopType::BuyBoost);
    }
    void showPanel(engine::GameObject& panel) override { flow::MenuManager::Show(&panel); }
    void closePanel(engine::GameObject& panel) override {
        if (auto* m = panel.getComponent<flow::AnimationManager>()) m->CloseMenu();
    }
    void playClick() override { flow::AnimationManager::playClick(); }

    bool adsPresent() const override { return ads::AdsEvents::THIS() != nullptr; }
    bool rewardRestTimeUp() override { return ads::AdsEvents::THIS() && ads::AdsEvents::THIS()->IsRewardRestTimeUp(); }
    bool rewardLoaded() const override { return ads::AdsEvents::THIS() && ads::AdsEvents::THIS()->IsRewardLoaded(); }
    void showRewardedVideo(field::BoostType type) override {
        if (ads::AdsEvents* adsLayer = ads::AdsEvents::THIS()) adsLayer->ShowRewardVedio(type);
    }
    int addVideoListener(VideoEvent event, std::function<void()> listener) override {
        return videoEvent(event).add(std::move(listener));
    }
    void removeVideoListener(VideoEvent event, int id) override { videoEvent(event).remove(id); }
};

}  // namespace

// The registry owns the host under its concrete type, which is what the first line checks, and
// offers it under player::BoostHost, which is what the boosts ask for. A second call returns
// early, so the published pointer stays the same.
void installBoostHost(engine::Engine& engine) {
    if (engine.registry().find<GameBoostHost>()) return;
    GameBoostHost& host = engine.registry().own(std::make_unique<GameBoostHost>());
    engine.registry().set<player::BoostHost>(&host);
}

}  // namespace content
