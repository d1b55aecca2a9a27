/*
 * Sells the boost on display for gems or for a watched video. SetBoost fills the panel and keeps
 * the caller's callback; BuyBoost and RewardedBoost both end by running it and closing the panel.
 * The shop takes no gems itself: it passes the price and whether the boost was rewarded, and the
 * callback does the rest. Prices start at 0, so LoadPrices must run before the panel is used.
 */
#include "player/BoostShop.h"

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "player/BoostHost.h"
#include "player/PlayerProfile.h"
#include "services/FirebaseManager.h"
#include "util/Loom.h"

namespace player {

namespace {

BoostHost* host() { return BoostHost::Instance(); }

int gems() { return PlayerProfile::current().Gems(); }

void show(const engine::Handle<engine::GameObject>& o, bool on) {
    if (engine::GameObject* g = o.get()) g->setActive(on);
}

void setText(const engine::Handle<engine::Text>& t, const std::string& text) {
    if (engine::Text* label = t.get()) label->setText(text);
}

}  // namespace

void BoostShop::LoadPrices() {
    // A remote value of 9 gives 9; 0 or a negative one gives 6.
    const int each = priceFrom(services::FirebaseManager::Instance()->propBallPrice);
    prices.fill(each);
    engine::Log::info("RemoteConfig remotePropBallPrice " + std::to_string(each));
}

void BoostShop::SetBoost(field::BoostType type, BuySuccess callback) {
    BoostHost* h = host();
    if (h) h->playClick();
    // Set before the panel is shown, since onEnable chooses the buttons by this boost's price.
    boostType = type;
    if (h) h->showPanel(gameObject());
    // The type's number indexes the arrays, so it must stay below kBoostKinds.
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
    // Needed besides the call in onEnable, which does not run for a panel that is already enabled.
    chooseButtons();
}

void BoostShop::onEnable() {
    listenToVideo();
    chooseButtons();
}

void BoostShop::onDisable() { stopListening(); }

void BoostShop::onDestroy() { stopListening(); }

void BoostShop::listenToVideo() {
    // Drops earlier registrations, so enabling twice cannot leave two listeners for one event.
    stopListening();
    BoostHost* h = host();
    if (!h) return;
    using Video = BoostHost::VideoEvent;
    // The weak pointer expires with the panel without prolonging its life. It is tested on the
    // main thread, just before the panel is touched.
    std::weak_ptr<int> token = alive_;
    const util::Loom::Handle mainThread = util::Loom::MainThread();
    // Raised on the ad layer's thread: nothing is touched before the main thread runs it.
    rewardedListener_ = h->addVideoListener(Video::Rewarded, [this, token, mainThread] {
        mainThread.QueueOnMainThread([this, token] {
            if (!token.expired()) RewardedBoost();
        });
    });
    loadedListener_ = h->addVideoListener(Video::Loaded, [this, token, mainThread] {
        mainThread.QueueOnMainThread([this, token] {
            if (!token.expired()) showVideoPictures(true);
        });
    });
    closedListener_ = h->addVideoListener(Video::Closed, [this, token, mainThread] {
        mainThread.QueueOnMainThread([this, token] {
            if (!token.expired()) showVideoPictures(false);
        });
    });
}

void BoostShop::stopListening() {
    if (BoostHost* h = host()) {
        using Video = BoostHost::VideoEvent;
        if (rewardedListener_ >= 0) h->removeVideoListener(Video::Rewarded, rewardedListener_);
        if (loadedListener_ >= 0) h->removeVideoListener(Video::Loaded, loadedListener_);
        if (closedListener_ >= 0) h->removeVideoListener(Video::Closed, closedListener_);
    }
    // -1 means not registered, so a second call, as when onDestroy follows onDisable, removes
    // nothing.
    rewardedListener_ = loadedListener_ = closedListener_ = -1;
}

void BoostShop::showVideoPictures(bool loaded) {
    show(rewardLoadingImage, !loaded);
    show(rewardVideoImage, loaded);
}

void BoostShop::chooseButtons() {
    BoostHost* adsLayer = host();
    // At a price of 6, a player with 4 gems is offered the video beside the purchase, while one
    // with 6 sees only the buy button. The cooldown is asked about last, only once the other
    // conditions hold.
    if (adsLayer && adsLayer->adsPresent() && gems() < priceOf(boostType) && adsLayer->rewardRestTimeUp()) {
        show(buyBoostBtn, true);
        show(rewardBtn, true);
        show(buyBoostOnlyBtn, false);
        showVideoPictures(adsLayer->rewardLoaded());
        return;
    }
    show(buyBoostOnlyBtn, true);
    show(buyBoostBtn, false);
    show(rewardBtn, false);
    show(rewardLoadingImage, false);
    show(rewardVideoImage, true);
}

void BoostShop::BuyBoost() {
    BoostHost* h = host();
    if (h) h->playClick();
    const int cost = priceOf(boostType);
    // Holding exactly the price is enough.
    if (gems() < cost) {
        if (h) h->showCurrencyShopForBoost();
        return;
    }
    // The callback may open the notice; the panel closes after it.
    if (BuySuccess done = buySuccess) done(cost, false);
    if (BoostHost* menus = host()) menus->closePanel(gameObject());
}

void BoostShop::ShowRewardedVedio() {
    BoostHost* adsLayer = host();
    if (!adsLayer || !adsLayer->adsPresent()) return;
    // Without a loaded video nothing is shown, so nothing will be granted.
    askedForVideo_ = adsLayer->rewardLoaded();
    adsLayer->showRewardedVideo(boostType);
}

void BoostShop::RewardedBoost() {
    if (!askedForVideo_) return;
    // Cleared before the grant, so another reward event grants nothing until a video is asked for
    // again.
    askedForVideo_ = false;
    // Runs a copy, so the callback stays intact even if buySuccess is replaced during the call.
    if (BuySuccess done = buySuccess) done(priceOf(boostType), true);
    if (BoostHost* menus = host()) menus->closePanel(gameObject());
}

}  // namespace player
