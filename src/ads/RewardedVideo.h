#pragma once
// The rewarded-video offer on a panel (the continue offer, the life shop, the gem shop). Each time
// the panel shows, it decides whether to offer the video: when the player's gems are below the
// continue price and the cooldown has run out it shows itself and `buyFiveBalls` and hides
// `buyFiveBallsOnly`, with the "loading" or "ready" picture on its button; otherwise the reverse.
// A watched video raises `videoWatchedEvent` (argument 1) on the main thread, on the offer whose
// button asked for it only; the panel binds it to one of the grants. It sits on the panel's root, so that it sees the panel show and hide.

#include <functional>

#include "engine/Canvas.h"
#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class GameObject;
}

namespace ads {

class RewardedVideo : public engine::Component {
public:
    using VideoWatchedEvent = engine::UiEvent<int>;

    VideoWatchedEvent videoWatchedEvent;
    engine::Handle<engine::GameObject> buyFiveBalls;      // the offer with the video choice
    engine::Handle<engine::GameObject> buyFiveBallsOnly;  // the offer without it
    engine::Handle<engine::GameObject> rewardLoadingImage;
    engine::Handle<engine::GameObject> rewardVideoImage;
    // The object shown and hidden as "itself" (the video button); this object when unset.
    engine::Handle<engine::GameObject> offer;

    // Bound to the video button: shows a rewarded video for five more balls.
    void ShowRewardedAds();
    // The grants.
    void GetCoins(int addCoins);
    void GetLifes();
    void ContinuePlay();

    // Chooses between the offer with and without the video; called each time the panel shows.
    void Refresh();
    // Whether the video choice of some offer is on screen now.
    static bool AnyOfferShowing();

protected:
    void awake() override;
    void onDestroy() override;
    void onEnable() override;
    void onDisable() override;

private:
    void attach();
    void detach();
    void showPictures(bool loaded);

    int rewardedListener_ = -1, loadedListener_ = -1, closedListener_ = -1;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace ads
