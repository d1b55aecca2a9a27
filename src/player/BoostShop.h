#pragma once
// The boost shop panel (the menu manager's MenuBoostShop): the picture, title and description of
// the boost on display, its price, and the buttons to buy it. Every boost costs the remote
// configuration's boost price, copied when the panel is created. Buying with too few gems opens
// the gem shop (reason BuyBoost) and keeps this panel open; buying with enough hands the price to
// the boost button's callback and closes the panel.
//
// Short of gems, and with the rewarded-video cooldown over, the panel also offers a video
// (rewardBtn, with its "loading" or "ready" picture): a video watched to its end grants the boost
// with no gems spent and no purchase reported. The ad layer reports a paid-out video on its own
// thread; the grant is queued onto the main thread, and only when this panel asked for the video
// (another offer's video, e.g. the gem shop's opened over this panel, grants nothing here).

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "util/GameTypes.h"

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
    // Bound to rewardBtn: asks the ad layer for a rewarded video for the boost on display.
    void ShowRewardedVedio();
    // Grants the boost after a watched video (main thread).
    void RewardedBoost();

    int priceOf(field::BoostType type) const { return prices[static_cast<std::size_t>(type)]; }

    // The price every boost gets from the remote value: the fallback when it is not above 0.
    static int priceFrom(int remote) { return remote > 0 ? remote : kFallbackPrice; }

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void chooseButtons();
    void showVideoPictures(bool loaded);
    void listenToVideo();
    void stopListening();

    bool askedForVideo_ = false;
    int rewardedListener_ = -1, loadedListener_ = -1, closedListener_ = -1;
    // Checked by work queued from the ad layer's thread: this panel still exists.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace player
