#pragma once
// The boost shop panel (the menu manager's MenuBoostShop): the picture, title and description of
// the boost on display, its price, and the buttons to buy it. Every boost costs the remote
// configuration's boost price, copied when the panel is created. Buying with too few gems opens
// the gem shop (reason BuyBoost) and keeps this panel open; buying with enough hands the price to
// the boost button's callback and closes the panel.
//
// The rewarded-video offer (rewardBtn and its two pictures) is shown only while a rewarded video
// can be offered; without an ad layer it never can, so only buyBoostOnlyBtn shows.

#include <array>
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "field/GameTypes.h"

namespace engine {
class GameObject;
class Image;
class Text;
}

namespace player {

class BoostShop : public engine::Component {
public:
    static constexpr int kBoostKinds = 4;  // by BoostType
    static constexpr int kFallbackPrice = 6;
    using BuySuccess = std::function<void(int price, bool rewarded)>;

    std::array<std::string, kBoostKinds> icons;  // art names
    std::array<std::string, kBoostKinds> titles;
    std::array<std::string, kBoostKinds> descriptions;
    std::array<int, kBoostKinds> prices{};
    engine::Handle<engine::Image> icon;
    engine::Handle<engine::Text> title;
    engine::Handle<engine::Text> description;
    engine::Handle<engine::Text> price;
    engine::Handle<engine::Text> priceBoostOnly;
    engine::Handle<engine::GameObject> rewardBtn;
    engine::Handle<engine::GameObject> buyBoostBtn;
    engine::Handle<engine::GameObject> buyBoostOnlyBtn;
    engine::Handle<engine::GameObject> rewardLoadingImage;
    engine::Handle<engine::GameObject> rewardVideoImage;
    field::BoostType boostType = field::BoostType::AimBoost;
    BuySuccess buySuccess;

    // Every boost takes the remote boost price; run when the panel is created.
    void LoadPrices();
    // Shows the panel for `type`; `callback` runs when the boost is obtained.
    void SetBoost(field::BoostType type, BuySuccess callback);
    void BuyBoost();

    int priceOf(field::BoostType type) const { return prices[static_cast<std::size_t>(type)]; }

    // The price every boost gets from the remote value: the fallback when it is not above 0.
    static int priceFrom(int remote) { return remote > 0 ? remote : kFallbackPrice; }

protected:
    void onEnable() override;

private:
    void chooseButtons();
};

}  // namespace player
