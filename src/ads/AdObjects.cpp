/*
 * Builds the object that carries the ad controller and publishes a read-only view of the ad layer.
 * The view is a function handed to the snapshot, which gathers its values from the controller, the
 * in-house SDK and the ad screen when it runs, so nothing is cached here.
 */
#include "ads/AdObjects.h"

#include <cmath>
#include <optional>

#include "ads/AdScreen.h"
#include "ads/AdsEvents.h"
#include "ads/HouseAdSdk.h"
#include "ads/RewardVedioTimeCounter.h"
#include "ads/RewardedVideo.h"
#include "engine/GameObject.h"
#include "engine/Snapshot.h"
#include "engine/World.h"

namespace ads {

void createAdObjects(engine::World& world) {
    engine::GameObject* object = world.createObject(AdsEvents::kObjectName);
    world.keepAcrossLoads(object);
    object->addComponent<AdsEvents>();
    object->addComponent<RewardVedioTimeCounter>();
}

namespace {

// "idle", "loading" or "loaded": what the game's controller knows of an ad object.
std::string loadState(bool loading, bool loaded) { return loaded ? "loaded" : loading ? "loading" : "idle"; }

}  // namespace

void addAdSnapshotFields(engine::Snapshot& snapshot) {
    snapshot.setField("ads", []() -> std::optional<engine::Json> {
        AdsEvents* ads = AdsEvents::THIS();
        if (!ads) return std::nullopt;
        const HouseAdSdk& house = HouseAdSdk::Shared();
        // Instance() rather than Ensure(), so that reading the state never creates the screen;
        // without one the showing format is empty and the seconds are 0.
        const AdScreen* screen = AdScreen::Instance();
        const std::string showing = screen ? screen->showingFormat() : "";
        engine::Json j;
        // A card on screen wins over the load flags, and a loaded ad wins over a load in progress.
        j["interstitial"] = {
            {"state", showing == "interstitial" ? std::string("showing")
                                                 : loadState(ads->isInterstitialLoading,
                                                             ads->interstitial && ads->interstitial->IsLoaded())},
            {"shown", house.interstitialsShown}};
        j["video"] = {{"state", showing == "rewarded" ? std::string("showing")
                                                      : loadState(ads->isRewardVideoLoading, ads->IsRewardLoaded())},
                      {"shown", house.videosShown},
                      {"rewarded", ads->hasReward}};
        j["showing"] = showing.empty() ? engine::Json(nullptr) : engine::Json(showing);
        // Rounded up like the card's own countdown: 2.3 s left reads 3.
        j["secondsLeft"] = screen ? static_cast<int>(std::ceil(screen->secondsLeft())) : 0;
        j["canClose"] = screen && screen->canClose();
        // The const query is used because IsRewardRestTimeUp() logs and rewrites
        // firebaseHourConfig.
        j["cooldown"] = ads->RewardRestSecondsLeft();
        j["videoOffered"] = RewardedVideo::AnyOfferShowing();
        j["lastReport"] = {{"action", ads->lastReport}, {"time", ads->lastReportTime}};
        j["totalTimes"] = ads->totalTimes;
        j["intervalConfigTimes"] = ads->intervalConfigTimes;
        return j;
    });
}

}  // namespace ads
