#pragma once
// The process-wide ad controller (THIS(), in the engine's registry, on the object "AdsEvents" kept
// across scenes): it initialises the ad SDK, keeps one interstitial and the rewarded video loaded, shows an
// interstitial when the game state changes to a state of the settings' `adsEvents` list (the
// first time, then every (remote interval + 1)-th time), shows rewarded videos on request and
// reports ad events to the statistics server.
//
// Using the rewarded-video route (the continue offer, the life and gem shops, the boost shop):
//   - offer the video only while IsRewardRestTimeUp() (the cooldown since the last paid-out video);
//   - IsRewardLoaded() tells whether a show can start now (show the button's "loading" picture
//     otherwise);
//   - listen to the SDK's rewarded-video events, AdSdk::Instance().RewardBasedVideo().OnAdRewarded
//     / OnAdLoaded / OnAdClosed, while the offer shows; they may arrive on another thread, so the
//     listener queues its grant through a util::Loom::Handle taken on the main thread
//     (util::Loom::MainThread()) and touches nothing itself;
//   - ShowRewardVedio(purpose) shows the video; the statistics events are named after `purpose`.
// SDK events reach this controller on the SDK's thread; everything it does to the game runs on the
// main thread through util::Loom.

#include <memory>
#include <string>
#include <vector>

#include "ads/AdSdk.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "field/GameTypes.h"
#include "flow/GameState.h"
#include "player/LevelEditorBase.h"
#include "util/Loom.h"

namespace ads {

// The three rewards a watched video can grant.
enum class RewardedAdsType { GetLifes = 0, GetGems = 1, GetGoOn = 2 };

class AdsEvents : public engine::Component {
public:
    static constexpr const char* kObjectName = "AdsEvents";
    // The ad controller of the run (the first one; later ones remove themselves), or nullptr.
    static AdsEvents* THIS() { return engine::registered<AdsEvents>(); }
    // Preference key: the local date and time of the last paid-out rewarded video (date text).
    static constexpr const char* RewardVideoDateTime = "RewardVideoDateTime";

    std::string admobAppIDAndroid;
    std::string admobInterstitialAndroid;
    std::string admobUIDIOS;
    std::string admobRewardedUIDAndroid;

    std::unique_ptr<InterstitialAd> interstitial;
    AdRequest requestAdmob;
    bool isInterstitialLoading = false;
    RewardBasedVideoAd* admobRewardedVideo = nullptr;
    bool isRewardVideoLoading = false;
    bool hasReward = false;
    field::BoostType boostType = field::BoostType::AimBoost;
    int intervalConfigTimes = 1;
    int totalTimes = 0;
    int firebaseHourConfig = 0;
    bool gameQuit = false;
    // The last ad report sent and the game time it was sent at (for the snapshot).
    std::string lastReport;
    float lastReportTime = 0;

    // The interstitial schedule, subscribed to the game-state change while enabled.
    void CheckAdsEvents(flow::GameState state);
    void ShowAdByType(player::AdType adType);
    void ShowAds(bool chartboost);
    void showInterstitial();

    void RequestInterstitial();
    void InitRewardBasedVideo();
    void RequestRewardBasedVideo();

    bool IsRewardLoaded() const;
    bool IsAdmobVedioLoaded() const { return IsRewardLoaded(); }
    // Shows a rewarded video for `type`; without a loaded one it logs, starts a load and shows nothing.
    void ShowRewardVedio(field::BoostType type);
    // Whether the rewarded-video cooldown since the last paid-out video has run out.
    bool IsRewardRestTimeUp();
    // Seconds of cooldown left (0 when a video may be offered), without logging.
    int RewardRestSecondsLeft() const;

    // SDK event handlers (called on the SDK's thread).
    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(const std::string& message);
    void onInterstitialClosed();
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoRewarded();
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoLeftApplication();

    void StatisticRewardShow(field::BoostType type);
    void StatisticVideoRewarded();
    void StatisticVideoClosed();
    void StatisticVideoClosedBefore();
    void StatisticVideoClick();
    void ReportVedioClosed();

    // The statistics action for one report of a purpose ("get_more_ball_show" and the like).
    enum class Report { Show, Rewarded, ClosedAfterReward, ClosedBeforeReward, Click };
    static std::string_view ReportAction(field::BoostType type, Report report);

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onApplicationQuit() override;

private:
    void attachInterstitialHandlers();
    void detachInterstitialHandlers();
    void detachVideoHandlers();
    void rewardedOnMainThread();
    void sendAdEvent(std::string_view action);

    int statusListener_ = -1;
    std::vector<int> interstitialListeners_;
    std::vector<int> videoListeners_;
    // The life token of this component, checked by work queued from the SDK's thread.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    // The main-thread queue, for the SDK's events that arrive on its own thread.
    util::Loom::Handle mainThread_;
};

}  // namespace ads
