/*
 * Turns SDK events and game-state changes into ad loads, shows and statistics reports. An SDK
 * event passes through a listener that checks the controller's life token, then through a queue to
 * the main thread, where the load flags and the reward state change. The interstitial is a fresh
 * object for each load, while the rewarded video is one SDK-owned object that is loaded again.
 * awake() has to take the main-thread queue and register the controller before any handler is
 * attached, and onDestroy() expires the token before detaching them.
 */
#include "ads/AdsEvents.h"

#include <chrono>
#include <optional>

#include "ads/HouseAdSdk.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/World.h"
#include "flow/GameEvent.h"
#include "player/DateText.h"
#include "services/FirebaseManager.h"
#include "services/GameConfig.h"
#include "services/StatisticConstant.h"
#include "services/StatisticsManager.h"
#include "util/Loom.h"

namespace ads {

namespace {

using engine::Log;
namespace AdEnv = services::StatisticConstant::AdEnv;

engine::PreferenceStore& prefs() { return engine::engine().prefs(); }

// Queues `work` onto the main thread for as long as the controller lives; called on the ad
// layer's thread, so the queue is the one taken when the controller was made.
void onMainThread(const util::Loom::Handle& mainThread, const std::shared_ptr<int>& alive, std::function<void()> work) {
    // A weak reference, because a shared one held by the queue would keep the token from ever
    // expiring. It is tested when the work runs, which may be after the controller has gone.
    std::weak_ptr<int> token = alive;
    mainThread.QueueOnMainThread([token, work = std::move(work)] {
        if (!token.expired()) work();
    });
}

// Whole seconds since the last paid-out video (truncated toward zero); nullopt with no record or
// one that does not read as date text.
std::optional<long long> secondsSinceLastReward() {
    const std::string text = prefs().getString(AdsEvents::RewardVideoDateTime);
    // An empty value and the zero date both count as no record, which restTimeUp() takes as no
    // cooldown.
    if (text.empty() || text == player::kZeroDateText) return std::nullopt;
    const auto then = player::parseDateText(text);
    if (!then) return std::nullopt;
    return std::chrono::duration_cast<std::chrono::seconds>(player::DateClock::now() - *then).count();
}

// Time is up with no record, with a record in the future (the clock was set back) and once the
// cooldown has passed; right after a paid-out video (0 s) it is not.
bool restTimeUp(std::optional<long long> s, long long limit) { return !s || *s < 0 || *s >= limit; }

// A listener for an SDK event that calls `handler` while the controller lives.
template <class Handler>
auto guarded(AdsEvents* self, const std::shared_ptr<int>& alive, Handler handler) {
    // The generic arguments let one wrapper serve handlers with and without a message. The raw
    // pointer is used only after the token check.
    return [self, token = std::weak_ptr<int>(alive), handler](auto&&... args) {
        if (!token.expired()) (self->*handler)(args...);
    };
}

}  // namespace

// ---- Start-up ----

void AdsEvents::awake() {
    // Taken here, on the main thread, since the handlers that use it run on the SDK's thread.
    mainThread_ = util::Loom::MainThread();
    const services::FirebaseManager* remote = services::FirebaseManager::Instance();
    Log::info("AdsEvents: RemoteConfig intervalConfigTimes 插屏云控间隔 " + std::to_string(remote->interstitialIntervalTimes));
    Log::info("AdsEvents: RemoteConfig firebaseHourConfig " + std::to_string(remote->rewardIntervalHour));
    // A second controller leaves before it registers or touches the SDK. onEnable() and
    // onDestroy() make the same comparison, so it neither subscribes nor clears the first one's
    // registration.
    if (THIS() && THIS() != this) {
        gameObject().world().destroy(&gameObject());
        return;
    }
    engine::engine().registry().set<AdsEvents>(this);
    const player::LevelEditorBase& settings = player::LevelEditorBase::Create(remote->fiveBallPrice);
    admobAppIDAndroid = settings.admobAppIDAndroid;
    admobInterstitialAndroid = settings.admobInterstitialAndroid;
    admobUIDIOS = settings.admobUIDIOS;
    admobRewardedUIDAndroid = settings.admobRewardedUIDAndroid;

    AdSdk& sdk = AdSdk::Instance();
    // Only the in-house SDK has these settings; for another SDK the cast gives null and the block
    // is skipped. They are set before Initialize() and the first loads so that those already use
    // them.
    if (auto* house = dynamic_cast<HouseAdSdk*>(&sdk)) {
        house->setTiming({settings.adLoadSeconds, settings.interstitialCloseDelay, settings.rewardedVideoSeconds});
        house->setAdServer(services::GameConfig::runServices().ads.value_or(""));
    }
    sdk.Initialize(admobAppIDAndroid);
    interstitial = sdk.CreateInterstitial(admobInterstitialAndroid);
    Log::info("admob init");
    // The first object is created without handlers: RequestInterstitial replaces it with one that
    // has them (it is neither loading nor loaded).
    RequestInterstitial();
    InitRewardBasedVideo();
    RequestRewardBasedVideo();
}

void AdsEvents::onEnable() {
    if (THIS() != this) return;
    statusListener_ = flow::GameEvent::OnStatus().addListener([this](flow::GameState s) { CheckAdsEvents(s); }, this);
}

void AdsEvents::onDisable() {
    // -1 stands for no subscription, which makes this harmless for a controller that never
    // subscribed.
    if (statusListener_ >= 0) flow::GameEvent::OnStatus().removeListener(statusListener_);
    statusListener_ = -1;
}

void AdsEvents::onApplicationQuit() { gameQuit = true; }

void AdsEvents::onDestroy() {
    // Expiring the token first turns work already queued for the main thread into a no-op. The
    // removals below also wait for an event that is being raised, so the members are still there
    // while a handler runs.
    alive_.reset();
    if (THIS() != this) return;
    // Handlers are detached even when quitting: the SDK outlives this object.
    detachInterstitialHandlers();
    detachVideoHandlers();
    interstitial.reset();
    engine::engine().registry().clear<AdsEvents>(this);
}

// ---- Interstitial ----

void AdsEvents::attachInterstitialHandlers() {
    // The ids are stored in the order loaded, failed, closed; detachInterstitialHandlers() relies
    // on these positions.
    interstitialListeners_ = {interstitial->OnAdLoaded.add(guarded(this, alive_, &AdsEvents::HandleInterstitialLoaded)),
                              interstitial->OnAdFailedToLoad.add(guarded(this, alive_, &AdsEvents::HandleInterstitialFailedToLoad)),
                              interstitial->OnAdClosed.add(guarded(this, alive_, &AdsEvents::onInterstitialClosed))};
}

void AdsEvents::detachInterstitialHandlers() {
    // Anything but a full set of ids means that no handlers are attached, so calling this twice,
    // or before the first attach, does nothing.
    if (!interstitial || interstitialListeners_.size() != 3) return;
    interstitial->OnAdLoaded.remove(interstitialListeners_[0]);
    interstitial->OnAdFailedToLoad.remove(interstitialListeners_[1]);
    interstitial->OnAdClosed.remove(interstitialListeners_[2]);
    interstitialListeners_.clear();
}

void AdsEvents::RequestInterstitial() {
    // One load at a time, and a loaded ad is kept. The flag stays up until the queued result has
    // run, so for a moment it and IsLoaded() can both be true; either one blocks a new request.
    if (!interstitial || isInterstitialLoading || interstitial->IsLoaded()) {
        Log::info("AdsEvents: RequestInterstitial 插屏已加载或正在加载中");
        return;
    }
    // The handlers come off while the old object still exists, since their ids belong to its
    // events and mean nothing to the next object.
    detachInterstitialHandlers();
    interstitial->Destroy();
    interstitial = AdSdk::Instance().CreateInterstitial(admobInterstitialAndroid);
    attachInterstitialHandlers();
    requestAdmob = AdRequest{};
    // Raised before LoadAd(), so that the result's handler is what lowers it, however soon the
    // result comes.
    isInterstitialLoading = true;
    interstitial->LoadAd(requestAdmob);
}

void AdsEvents::HandleInterstitialLoaded() {
    onMainThread(mainThread_, alive_, [this] {
        Log::info("AdsEvents 插屏加载成功 id " + admobInterstitialAndroid + " 聚合来源 " +
                  (interstitial ? interstitial->MediationAdapterClassName() : ""));
        // Lowered in the queued work, on the main thread, where RequestInterstitial() reads and
        // raises it.
        isInterstitialLoading = false;
    });
}

void AdsEvents::HandleInterstitialFailedToLoad(const std::string& message) {
    // The message is captured by value because the reference may be gone when the work runs. A
    // failure starts no retry: the next attempt comes when showInterstitial() finds nothing
    // loaded.
    onMainThread(mainThread_, alive_, [this, message] {
        Log::info("AdsEvents 插屏加载失败 " + message + " id " + admobInterstitialAndroid + " 聚合来源 " +
                  (interstitial ? interstitial->MediationAdapterClassName() : ""));
        isInterstitialLoading = false;
    });
}

void AdsEvents::onInterstitialClosed() {
    onMainThread(mainThread_, alive_, [this] {
        Log::info("AdsEvents 插屏关闭 id " + admobInterstitialAndroid);
        // Requested from the queue and not inside the event, because the request destroys the very
        // object whose closed event is being raised.
        RequestInterstitial();
    });
}

void AdsEvents::CheckAdsEvents(flow::GameState state) {
    const player::LevelEditorBase* settings = player::LevelEditorBase::THIS();
    if (!settings) return;
    // Every matching entry advances the one shared counter, so two entries for the same state
    // count as two occasions.
    for (const player::AdItem& entry : settings->adsEvents) {
        Log::info("AdsEvents: CheckAdsEvents 游戏状态 " + std::string(flow::gameStateName(state)));
        if (entry.gameEvent != state) continue;
        intervalConfigTimes = services::FirebaseManager::Instance()->interstitialIntervalTimes + 1;
        // A remote value of -1 would give an interval of 0 and a division by zero below; it and
        // lower values become 1, which means every time.
        if (intervalConfigTimes < 1) intervalConfigTimes = 1;
        // With a remote value of 2 the interval is 3: counts 0, 3 and 6 show an ad, the others do
        // not. The count goes up even when no ad was loaded or the entry's type is not shown here,
        // so a missed turn is not made up at the next event.
        if (totalTimes % intervalConfigTimes == 0) ShowAdByType(entry.adType);
        ++totalTimes;
    }
}

void AdsEvents::ShowAdByType(player::AdType adType) {
    if (adType == player::AdType::AdmobInterstitial) ShowAds(false);
}

void AdsEvents::ShowAds(bool chartboost) {
    // A request for the other network shows nothing and sends no report.
    if (chartboost) return;
    Log::info("show Google mobile ads Interstitial in " + std::string(flow::gameStateName(flow::GameEvent::GameStatus())));
    showInterstitial();
}

void AdsEvents::showInterstitial() {
    if (!interstitial) return;
    // A show without a loaded ad is dropped, not postponed: the load started here serves a later
    // occasion.
    if (!interstitial->IsLoaded()) {
        Log::info("AdsEvents: showInterstitial 插屏未加载，重新加载");
        RequestInterstitial();
        return;
    }
    Log::info("AdsEvents: showInterstitial 插屏展示");
    // The result is not read, as IsLoaded() has just promised that the show will succeed.
    interstitial->Show();
    sendAdEvent(AdEnv::ACTION_SHOW_LEVEL_END);
}

// ---- Rewarded video ----

void AdsEvents::InitRewardBasedVideo() {
    admobRewardedVideo = &AdSdk::Instance().RewardBasedVideo();
    // Takes off handlers from an earlier call, so that initialising twice does not deliver each
    // event twice.
    detachVideoHandlers();
    RewardBasedVideoAd& v = *admobRewardedVideo;
    // Five ids in the order loaded, failed, rewarded, closed, left; detachVideoHandlers() removes
    // them by position and checks for exactly five.
    videoListeners_ = {v.OnAdLoaded.add(guarded(this, alive_, &AdsEvents::HandleRewardBasedVideoLoaded)),
                       v.OnAdFailedToLoad.add(guarded(this, alive_, &AdsEvents::HandleRewardBasedVideoFailedToLoad)),
                       v.OnAdRewarded.add(guarded(this, alive_, &AdsEvents::HandleRewardBasedVideoRewarded)),
                       v.OnAdClosed.add(guarded(this, alive_, &AdsEvents::HandleRewardBasedVideoClosed)),
                       v.OnAdLeavingApplication.add(guarded(this, alive_, &AdsEvents::HandleRewardBasedVideoLeftApplication))};
}

void AdsEvents::detachVideoHandlers() {
    if (!admobRewardedVideo || videoListeners_.size() != 5) return;
    RewardBasedVideoAd& v = *admobRewardedVideo;
    v.OnAdLoaded.remove(videoListeners_[0]);
    v.OnAdFailedToLoad.remove(videoListeners_[1]);
    v.OnAdRewarded.remove(videoListeners_[2]);
    v.OnAdClosed.remove(videoListeners_[3]);
    v.OnAdLeavingApplication.remove(videoListeners_[4]);
    videoListeners_.clear();
}

void AdsEvents::RequestRewardBasedVideo() {
    if (!admobRewardedVideo) return;
    // The same rule as for the interstitial, but the object and its handlers stay in place from
    // one load to the next.
    if (isRewardVideoLoading || admobRewardedVideo->IsLoaded()) {
        Log::info("AdsEvents: RequestFiveBallRewardVideo 激励视频正在加载中或已加载");
        return;
    }
    isRewardVideoLoading = true;
    admobRewardedVideo->LoadAd(AdRequest{}, admobRewardedUIDAndroid);
}

bool AdsEvents::IsRewardLoaded() const { return admobRewardedVideo && admobRewardedVideo->IsLoaded(); }

void AdsEvents::ShowRewardVedio(field::BoostType type) {
    if (!IsRewardLoaded()) {
        Log::info("AdsEvents: ShowRewardVedio 激励视频未加载，无法显示");
        RequestRewardBasedVideo();
        return;
    }
    Log::info("AdsEvents 激励视频展示 " + admobRewardedUIDAndroid);
    // Remembered for the later reports of this video: the SDK's events do not say which purpose it
    // was shown for.
    boostType = type;
    StatisticRewardShow(type);
    // Cleared before Show(), so that a reward from the previous video cannot make this one count
    // as watched.
    hasReward = false;
    admobRewardedVideo->Show();
}

void AdsEvents::HandleRewardBasedVideoLoaded() {
    onMainThread(mainThread_, alive_, [this] {
        Log::info("AdsEvents 激励视频加载成功 id " + admobRewardedUIDAndroid + " 聚合来源 " +
                  admobRewardedVideo->MediationAdapterClassName());
        isRewardVideoLoading = false;
    });
}

void AdsEvents::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    onMainThread(mainThread_, alive_, [this, message] {
        Log::info("AdsEvents 激励视频加载失败 " + message + " id " + admobRewardedUIDAndroid + " 聚合来源 " +
                  admobRewardedVideo->MediationAdapterClassName());
        isRewardVideoLoading = false;
    });
}

void AdsEvents::HandleRewardBasedVideoRewarded() {
    onMainThread(mainThread_, alive_, [this] { rewardedOnMainThread(); });
}

void AdsEvents::rewardedOnMainThread() {
    // The SDK raises the rewarded event ahead of the closed one, so this is set by the time the
    // closing is reported.
    hasReward = true;
    Log::info("AdsEvents 激励视频 rewarded id " + admobRewardedUIDAndroid);
    StatisticVideoRewarded();
    // This record starts the cooldown: secondsSinceLastReward() reads it back. A video closed
    // early does not get here and leaves the old record in place.
    prefs().setString(RewardVideoDateTime, player::nowDateText());
}

void AdsEvents::HandleRewardBasedVideoClosed() {
    onMainThread(mainThread_, alive_, [this] {
        Log::info("AdsEvents 激励视频关闭");
        // The inner work is queued separately and can outlast the check made for the outer one, so
        // it carries its own token.
        std::weak_ptr<int> token = alive_;
        util::Loom::QueueOnMainThread([this, token] {
            if (!token.expired()) ReportVedioClosed();
        }, 2.0f);
        // The next load starts right away and does not wait for the closing report.
        RequestRewardBasedVideo();
    });
}

void AdsEvents::HandleRewardBasedVideoLeftApplication() {
    onMainThread(mainThread_, alive_, [this] {
        Log::info("AdsEvents 激励视频点击");
        StatisticVideoClick();
    });
}

// ---- Cooldown ----

bool AdsEvents::IsRewardRestTimeUp() {
    // The remote value is read on each call, so a changed configuration applies to a cooldown
    // already running.
    firebaseHourConfig = services::FirebaseManager::Instance()->rewardIntervalHour;
    const std::optional<long long> s = secondsSinceLastReward();
    const long long limit = static_cast<long long>(firebaseHourConfig) * 60;
    Log::info("AdsEvents: 距上次激励视频展示成功间隔时间 " + std::to_string(s.value_or(0)) + " 秒  云控时间 " +
              std::to_string(limit));
    return restTimeUp(s, limit);
}

int AdsEvents::RewardRestSecondsLeft() const {
    const std::optional<long long> s = secondsSinceLastReward();
    const long long limit = static_cast<long long>(services::FirebaseManager::Instance()->rewardIntervalHour) * 60;
    // With a limit of 180 and 50 s since the last reward, 130 remain. At 0 s the full 180 remain;
    // at 180, with no record or with one in the future, the result is 0.
    return restTimeUp(s, limit) ? 0 : static_cast<int>(limit - *s);
}

// ---- Statistics ----

std::string_view AdsEvents::ReportAction(field::BoostType type, Report report) {
    // The purpose picks a table and the report is the index into it, so each table must follow the
    // order of the Report enum. AimBoost with ClosedAfterReward reads ACTIONS_LONG_BALL[2]; a
    // purpose without a case of its own uses this first table.
    const char* const* actions = AdEnv::ACTIONS_MORE_BALL;
    switch (type) {
        case field::BoostType::ExtraSwitchBallsBoost: actions = AdEnv::ACTIONS_NEXT_BALL; break;
        case field::BoostType::ColorBallBoost: actions = AdEnv::ACTIONS_SMART_BALL; break;
        case field::BoostType::AimBoost: actions = AdEnv::ACTIONS_LONG_BALL; break;
        default: break;
    }
    return actions[static_cast<int>(report)];
}

void AdsEvents::sendAdEvent(std::string_view action) {
    // Interstitial and video reports both pass through here, so the snapshot shows the latest of
    // either kind.
    lastReport = action;
    lastReportTime = engine::engine().time();
    services::StatisticsManager::Instance()->SendAdsEvent(AdEnv::TYPE, action);
}

// The show report takes its purpose as an argument; the four below use boostType, which
// ShowRewardVedio() has set.
void AdsEvents::StatisticRewardShow(field::BoostType type) { sendAdEvent(ReportAction(type, Report::Show)); }
void AdsEvents::StatisticVideoRewarded() { sendAdEvent(ReportAction(boostType, Report::Rewarded)); }
void AdsEvents::StatisticVideoClosed() { sendAdEvent(ReportAction(boostType, Report::ClosedAfterReward)); }
void AdsEvents::StatisticVideoClosedBefore() { sendAdEvent(ReportAction(boostType, Report::ClosedBeforeReward)); }
void AdsEvents::StatisticVideoClick() { sendAdEvent(ReportAction(boostType, Report::Click)); }

void AdsEvents::ReportVedioClosed() {
    // hasReward is read when this runs, not when the closing was queued.
    if (hasReward)
        StatisticVideoClosed();
    else
        StatisticVideoClosedBefore();
}

}  // namespace ads
