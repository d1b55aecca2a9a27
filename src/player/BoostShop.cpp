#include "player/BoostShop.h"

#include "ads/AdSdk.h"
#include "ads/AdsEvents.h"

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "flow/AnimationManager.h"
#include "flow/MenuEconomy.h"
#include "flow/MenuManager.h"
#include "services/FirebaseManager.h"
#include "util/Loom.h"

namespace player {

namespace {

void show(const engine::Handle<engine::GameObject>& o, bool on) {
    if (engine::GameObject* g = o.get()) g->setActive(on);
}

void setText(const engine::Handle<engine::Text>& t, const std::string& text) {
    if (engine::Text* label = t.get()) label->setText(text);
}

}  // namespace

void BoostShop::LoadPrices() {
    const int each = priceFrom(services::FirebaseManager::Instance()->propBallPrice);
    prices.fill(each);
    engine::Log::info("RemoteConfig remotePropBallPrice " + std::to_string(each));
}

void BoostShop::SetBoost(field::BoostType type, BuySuccess callback) {
    flow::AnimationManager::playClick();
    boostType = type;
    flow::MenuManager::Show(&gameObject());
    const auto i = static_cast<std::size_t>(type);
    if (engine::Image* img = icon.get()) {
        img->setArt(icons[i]);
        img->setNativeSize();
    }
    setText(title, titles[i]);
    setText(description, descriptions[i]);
    setText(price, std::to_string(prices[i]));
    setText(priceBoostOnly, std::to_string(prices[i]));
    buySuccess = std::move(callback);
    chooseButtons();
}

void BoostShop::onEnable() {
    listenToVideo();
    chooseButtons();
}

void BoostShop::onDisable() { stopListening(); }

void BoostShop::onDestroy() { stopListening(); }

void BoostShop::listenToVideo() {
    stopListening();
    ads::RewardBasedVideoAd& video = ads::AdSdk::Instance().RewardBasedVideo();
    std::weak_ptr<int> token = alive_;
    const util::Loom::Handle mainThread = util::Loom::MainThread();
    // Raised on the ad layer's thread: nothing is touched before the main thread runs it.
    rewardedListener_ = video.OnAdRewarded.add([this, token, mainThread] {
        mainThread.QueueOnMainThread([this, token] {
            if (!token.expired()) RewardedBoost();
        });
    });
    loadedListener_ = video.OnAdLoaded.add([this, token, mainThread] {
        mainThread.QueueOnMainThread([this, token] {
            if (!token.expired()) showVideoPictures(true);
        });
    });
    closedListener_ = video.OnAdClosed.add([this, token, mainThread] {
        mainThread.QueueOnMainThread([this, token] {
            if (!token.expired()) showVideoPictures(false);
        });
    });
}

void BoostShop::stopListening() {
    ads::RewardBasedVideoAd& video = ads::AdSdk::Instance().RewardBasedVideo();
    if (rewardedListener_ >= 0) video.OnAdRewarded.remove(rewardedListener_);
    if (loadedListener_ >= 0) video.OnAdLoaded.remove(loadedListener_);
    if (closedListener_ >= 0) video.OnAdClosed.remove(closedListener_);
    rewardedListener_ = loadedListener_ = closedListener_ = -1;
}

void BoostShop::showVideoPictures(bool loaded) {
    show(rewardLoadingImage, !loaded);
    show(rewardVideoImage, loaded);
}

void BoostShop::chooseButtons() {
    ads::AdsEvents* adsLayer = ads::AdsEvents::THIS();
    if (adsLayer && flow::economy::gems() < priceOf(boostType) && adsLayer->IsRewardRestTimeUp()) {
        show(buyBoostBtn, true);
        show(rewardBtn, true);
        show(buyBoostOnlyBtn, false);
        showVideoPictures(adsLayer->IsRewardLoaded());
        return;
    }
    show(buyBoostOnlyBtn, true);
    show(buyBoostBtn, false);
    show(rewardBtn, false);
    show(rewardLoadingImage, false);
    show(rewardVideoImage, true);
}

void BoostShop::BuyBoost() {
    flow::AnimationManager::playClick();
    const int cost = priceOf(boostType);
    if (flow::economy::gems() < cost) {
        if (flow::MenuManager* menus = flow::MenuManager::Instance())
            menus->ShowCurrencyShop(flow::BuyCoinShopType::BuyBoost);
        return;
    }
    // The callback may open the notice; the panel closes after it.
    if (BuySuccess done = buySuccess) done(cost, false);
    if (auto* m = getComponent<flow::AnimationManager>()) m->CloseMenu();
}

void BoostShop::ShowRewardedVedio() {
    ads::AdsEvents* adsLayer = ads::AdsEvents::THIS();
    if (!adsLayer) return;
    // Without a loaded video nothing is shown, so nothing will be granted.
    askedForVideo_ = adsLayer->IsRewardLoaded();
    adsLayer->ShowRewardVedio(boostType);
}

void BoostShop::RewardedBoost() {
    if (!askedForVideo_) return;
    askedForVideo_ = false;
    if (BuySuccess done = buySuccess) done(priceOf(boostType), true);
    if (auto* m = getComponent<flow::AnimationManager>()) m->CloseMenu();
}

}  // namespace player
