#include "player/BoostShop.h"

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "flow/AnimationManager.h"
#include "flow/MenuEconomy.h"
#include "flow/MenuManager.h"
#include "services/FirebaseManager.h"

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

void BoostShop::onEnable() { chooseButtons(); }

void BoostShop::chooseButtons() {
    // A rewarded video is never offered here: the game has no ad layer to play one.
    constexpr bool rewardedVideoOffered = false;
    if (flow::economy::gems() < priceOf(boostType) && rewardedVideoOffered) {
        show(buyBoostBtn, true);
        show(rewardBtn, true);
        show(buyBoostOnlyBtn, false);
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
        if (flow::MenuManager* menus = flow::MenuManager::Instance)
            menus->ShowCurrencyShop(flow::BuyCoinShopType::BuyBoost);
        return;
    }
    // The callback may open the notice; the panel closes after it.
    if (BuySuccess done = buySuccess) done(cost, false);
    if (auto* m = getComponent<flow::AnimationManager>()) m->CloseMenu();
}

}  // namespace player
