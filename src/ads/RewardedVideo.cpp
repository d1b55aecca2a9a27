/*
 * Runs the offers that trade a rewarded video for a benefit. Enabling an offer subscribes it to
 * the SDK's events and refreshes what it shows; disabling unsubscribes it. Those events arrive on
 * the SDK's thread, so each listener only queues work for the main thread, where the objects are
 * touched. Pressing the button records which offer asked, and the reward event is passed on by
 * that offer alone. GetCoins, GetLifes and ContinuePlay carry out the benefits.
 */
#include "ads/RewardedVideo.h"

#include "ads/AdsEvents.h"
#include "ads/RewardIcon.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "flow/AnimationManager.h"
#include "flow/MenuEconomy.h"
#include "flow/MenuManager.h"
#include "player/InitScript.h"
#include "util/Loom.h"

#include <memory>
#include <vector>

namespace ads {

namespace {

// The argument is a pointer to a member, so one function serves every panel the manager holds. It
// gives null when there is no manager or the handle is empty, and callers must check for that.
engine::GameObject* panelOf(engine::Handle<engine::GameObject> flow::MenuManager::*panel) {
    flow::MenuManager* manager = flow::MenuManager::Instance();
    return manager ? (manager->*panel).get() : nullptr;
}

// A panel that is missing or not visible is left alone, so callers need not know whether it is
// open.
void closePanel(engine::GameObject* panel) {
    if (!panel || !panel->activeInHierarchy()) return;
    if (auto* m = panel->getComponent<flow::AnimationManager>()) m->CloseMenu();
}

void showRewardNotice(int icon) {
    engine::GameObject* popup = panelOf(&flow::MenuManager::RewardPopup);
    if (!popup) return;
    if (auto* notice = popup->getComponent<RewardIcon>()) notice->SetIconSprite(icon);
    flow::MenuManager::Show(popup);
}

void setActive(const engine::Handle<engine::GameObject>& o, bool on) {
    if (engine::GameObject* g = o.get()) g->setActive(on);
}

// The offers of the run (main thread only), kept in the engine's registry.
struct RewardedOffers {
    // These are plain pointers without ownership: awake() adds an offer and onDestroy() must
    // remove it.
    std::vector<RewardedVideo*> all;
    // The offer whose button asked for the video being shown: only it grants the reward, also
    // when two offers show at once (the gem shop opened over the continue offer).
    RewardedVideo* asker = nullptr;
};

RewardedOffers& rewardedOffers() {
    return engine::engine().registry().ownOnce<RewardedOffers>([] { return std::make_unique<RewardedOffers>(); });
}

std::vector<RewardedVideo*>& offers() { return rewardedOffers().all; }
RewardedVideo*& asker() { return rewardedOffers().asker; }

}  // namespace

void RewardedVideo::awake() { offers().push_back(this); }

void RewardedVideo::onDestroy() {
    std::erase(offers(), this);
    // Without this, the asker would keep pointing at a destroyed offer.
    if (asker() == this) asker() = nullptr;
}

// An offer counts only when both its own object and the object in its offer handle are active; one
// with no such object set never counts.
bool RewardedVideo::AnyOfferShowing() {
    for (RewardedVideo* o : offers()) {
        engine::GameObject* shown = o->offer ? o->offer.get() : nullptr;
        if (o->gameObject().activeInHierarchy() && shown && shown->activeInHierarchy()) return true;
    }
    return false;
}

void RewardedVideo::onEnable() {
    attach();
    Refresh();
}

void RewardedVideo::onDisable() { detach(); }

void RewardedVideo::attach() {
    // Dropping earlier listeners first means a repeated attach cannot leave an offer subscribed
    // twice, which would queue each event twice.
    detach();
    RewardBasedVideoAd& video = AdSdk::Instance().RewardBasedVideo();
    // The queued work may run after this component has ended. It holds only a weak token and
    // checks it on the main thread before touching any member.
    std::weak_ptr<int> token = alive_;
    const util::Loom::Handle mainThread = util::Loom::MainThread();
    // The SDK raises these on its own thread: everything is handed to the main thread.
    rewardedListener_ = video.OnAdRewarded.add([this, token, mainThread] {
        mainThread.QueueOnMainThread([this, token] {
            if (token.expired() || asker() != this) return;
            // Cleared before the event is invoked, so one request pays out once, and a handler
            // that asks for another video does not have its request wiped afterwards.
            asker() = nullptr;
            videoWatchedEvent.invoke(1);
        });
    });
    loadedListener_ = video.OnAdLoaded.add([this, token, mainThread] {
        mainThread.QueueOnMainThread([this, token] {
            if (!token.expired()) showPictures(true);
        });
    });
    closedListener_ = video.OnAdClosed.add([this, token, mainThread] {
        mainThread.QueueOnMainThread([this, token] {
            if (!token.expired()) showPictures(false);
        });
    });
}

void RewardedVideo::detach() {
    RewardBasedVideoAd& video = AdSdk::Instance().RewardBasedVideo();
    if (rewardedListener_ >= 0) video.OnAdRewarded.remove(rewardedListener_);
    if (loadedListener_ >= 0) video.OnAdLoaded.remove(loadedListener_);
    if (closedListener_ >= 0) video.OnAdClosed.remove(closedListener_);
    // -1 marks a listener as not registered, so a second detach removes nothing.
    rewardedListener_ = loadedListener_ = closedListener_ = -1;
}

// The offer appears only when the gems are below the cost of continuing and the waiting time is
// over. With 5 gems and a cost of 10 it can appear; with 10 gems it cannot, as the comparison is
// strict. Without an AdsEvents object it is hidden and the plain purchase button object is shown
// instead.
void RewardedVideo::Refresh() {
    AdsEvents* ads = AdsEvents::THIS();
    const bool offered = ads && flow::economy::gems() < flow::economy::failedCost() && ads->IsRewardRestTimeUp();
    // Without a separate offer object, the component's own object is switched.
    engine::Handle<engine::GameObject> self = offer ? offer : engine::Handle<engine::GameObject>(&gameObject());
    setActive(self, offered);
    setActive(buyFiveBalls, offered);
    setActive(buyFiveBallsOnly, !offered);
    if (offered) {
        showPictures(ads->IsRewardLoaded());
    } else {
        setActive(rewardLoadingImage, false);
        setActive(rewardVideoImage, false);
    }
}

void RewardedVideo::showPictures(bool loaded) {
    setActive(rewardLoadingImage, !loaded);
    setActive(rewardVideoImage, loaded);
}

void RewardedVideo::ShowRewardedAds() {
    AdsEvents* ads = AdsEvents::THIS();
    if (!ads) return;
    // Only a loaded video makes this offer the asker. Otherwise an earlier asker is cleared too,
    // so a later reward is not credited to a press that showed nothing.
    asker() = ads->IsRewardLoaded() ? this : nullptr;
    ads->ShowRewardVedio(field::BoostType::MoreBall);
}

// The notice appears even when there is no profile to add the gems to. The shop is closed only if
// it is open.
void RewardedVideo::GetCoins(int addCoins) {
    showRewardNotice(0);
    if (player::InitScript* profile = player::InitScript::Instance()) profile->AddGems(addCoins);
    closePanel(panelOf(&flow::MenuManager::MenuCurrencyShop));
}

void RewardedVideo::GetLifes() {
    showRewardNotice(1);
    flow::economy::restoreLifes();
    closePanel(panelOf(&flow::MenuManager::MenuLifeShop));
}

// Play resumes only while the banner is still up, so a reward that arrives after it has gone
// changes nothing here.
void RewardedVideo::ContinuePlay() {
    engine::GameObject* banner = panelOf(&flow::MenuManager::PreFailedBanner);
    if (!banner || !banner->activeInHierarchy()) return;
    if (auto* m = banner->getComponent<flow::AnimationManager>()) m->GoOnFailed();
}

}  // namespace ads
