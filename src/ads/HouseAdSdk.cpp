/*
 * Runs the in-house ads from load request to closed card. A load marks its unit Loading and
 * registers it with the SDK, whose tick finishes it once the delay has passed and no server
 * request is open. show() then hands the card to the ad screen, and close() returns the unit to
 * Idle. Each step posts its event to one worker thread, which reaches the public ad object through
 * a shared target that is cleared when that object ends. A unit's mutex guards its state, and the
 * methods release it before calling others that lock it again.
 */
#include "ads/HouseAdSdk.h"

#include <algorithm>
#include <memory>

#include "ads/AdScreen.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "services/HttpClient.h"

namespace ads {

// ---- The event thread ----

SdkEventThread::SdkEventThread() : thread_([this] { run(); }) {}

// run() returns only when the queue is empty, so events posted before the stop are still raised
// before join() returns.
SdkEventThread::~SdkEventThread() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void SdkEventThread::post(std::function<void()> event) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(event));
    }
    wake_.notify_one();
}

// An event leaves the queue before it runs, so an empty queue alone does not mean it has finished;
// busy_ covers that gap. Calling this from inside an event would wait forever, because busy_ stays
// set until that event returns.
void SdkEventThread::drain() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void SdkEventThread::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping with nothing left
        std::function<void()> event = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        // The lock is released while the event runs, so other threads, and the event itself, can
        // post more without blocking.
        lock.unlock();
        event();
        lock.lock();
        busy_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
}

// ---- One ad object ----

HouseAdUnit::HouseAdUnit(AdFormat format, std::string unitId, Raisers raisers)
    : format_(format), unitId_(std::move(unitId)), raisers_(std::move(raisers)) {}

HouseAdUnit::State HouseAdUnit::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

std::string HouseAdUnit::adapterName() const {
    std::lock_guard lock(mutex_);
    return source_;
}

// A call while loading or showing does nothing. With a card already loaded, it keeps that card and
// only raises the loaded event again.
void HouseAdUnit::load() {
    HouseAdSdk& sdk = HouseAdSdk::Shared();
    {
        std::lock_guard lock(mutex_);
        if (state_ == State::Loading || state_ == State::Showing) return;
        if (state_ == State::Loaded) {
            sdk.events().post(raisers_.loaded);
            return;
        }
        state_ = State::Loading;
        // With the default 0.6 s, a load asked for at time 10.0 is ready at the first tick at or
        // after 10.6, provided the server has answered by then.
        readyAt_ = engine::Engine::exists() ? engine::Engine::current().unscaledTime() + sdk.timing().loadSeconds : 0;
        // What an earlier load left behind must go, or finishLoad() would act on an old card or
        // failure.
        fetchFailure_.reset();
        fetched_.reset();
        fetching_ = false;
    }
    sdk.track(shared_from_this());
    if (sdk.adServer().empty() || !engine::Engine::exists()) return;
    {
        std::lock_guard lock(mutex_);
        // Set before the request starts, so that the answer clears the flag and is not overwritten
        // by it. While it is set, tick() holds the load back even when its time has come.
        fetching_ = true;
    }
    // The request holds only a weak reference, so a unit dropped before the answer arrives is not
    // kept alive by it.
    std::weak_ptr<HouseAdUnit> self = weak_from_this();
    const std::string url = sdk.adServer() + "/card?format=" + std::string(adFormatName(format_));
    fetchId_ = services::HttpClient::Current().start(services::HttpRequest::get(url), [self](const services::HttpResult& r) {
        auto unit = self.lock();
        if (!unit) return;
        std::lock_guard lock(unit->mutex_);
        unit->fetching_ = false;
        // Only this status records a failure. Other errors, and bodies that parseCard() refuses,
        // leave fetched_ empty, and finishLoad() then picks a built-in card.
        if (r.status == 503) {
            unit->fetchFailure_ = "no fill: " + r.errorText;
            return;
        }
        std::string why = r.error ? r.errorText : "";
        if (!r.error)
            if (auto card = parseCard(r.body, why)) unit->fetched_ = std::move(*card);
        if (!unit->fetched_) engine::Log::warning("ads: ad server card not used (" + why + "); a built-in card serves");
    });
}

// The decision is made under the lock, but finishLoad() is called after its release, because it
// locks the same non-recursive mutex.
void HouseAdUnit::tick(float now) {
    bool due = false;
    {
        std::lock_guard lock(mutex_);
        due = state_ == State::Loading && !fetching_ && now >= readyAt_;
    }
    if (due) finishLoad();
}

void HouseAdUnit::finishLoad() {
    HouseAdSdk& sdk = HouseAdSdk::Shared();
    std::unique_lock lock(mutex_);
    if (fetchFailure_) {
        state_ = State::Idle;
        // The message is copied under the lock, and the event owns its copy, so a later load may
        // reset fetchFailure_ freely.
        std::string message = *fetchFailure_;
        lock.unlock();
        sdk.events().post([f = raisers_.failed, message] { f(message); });
        return;
    }
    if (fetched_) {
        card_ = *fetched_;
        source_ = "AdServer";
    } else {
        const auto& cards = builtInCards(format_);
        // The counter belongs to the unit and moves only when a built-in card is used. With three
        // cards, the values 0, 1, 2, 3 give cards 0, 1, 2 and 0 again.
        card_ = cards[static_cast<std::size_t>(nextBuiltIn_++) % cards.size()];
        source_ = "HouseCards";
    }
    // Loaded only once the card is in hand: a show from now on succeeds.
    state_ = State::Loaded;
    lock.unlock();
    sdk.events().post(raisers_.loaded);
}

// Returns false and changes nothing when a card is on screen or this unit has none loaded.
// Otherwise the state, the SDK's showing unit and the count are all set before the screen presents
// the card.
bool HouseAdUnit::show() {
    HouseAdSdk& sdk = HouseAdSdk::Shared();
    if (sdk.showing()) return false;  // one card at a time
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Loaded) return false;
        state_ = State::Showing;
        rewardPaid_ = false;
    }
    sdk.setShowing(shared_from_this());
    if (format_ == AdFormat::Interstitial)
        ++sdk.interstitialsShown;
    else
        ++sdk.videosShown;
    AdScreen::Ensure().present(shared_from_this());
    return true;
}

// rewardPaid_ limits the reward to one for each show, however often the end is reported; show()
// clears it again. An interstitial sets the flag too but raises no event.
void HouseAdUnit::watchedToEnd() {
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Showing || rewardPaid_) return;
        rewardPaid_ = true;
    }
    if (format_ == AdFormat::RewardedVideo) HouseAdSdk::Shared().events().post(raisers_.rewarded);
}

void HouseAdUnit::close() {
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Showing) return;
        // Leaving Showing first makes a repeated call return early, so the closed event is posted
        // once for each show.
        state_ = State::Idle;
    }
    // The SDK itself may be going (the end of the run): then there is no one left to tell.
    HouseAdSdk* sdk = HouseAdSdk::Existing();
    if (sdk && sdk->showing().get() == this) sdk->setShowing(nullptr);
    if (AdScreen* screen = AdScreen::Instance()) screen->dismiss(this);
    if (sdk) sdk->events().post(raisers_.closed);
}

void HouseAdUnit::click() {
    if (state() == State::Showing) HouseAdSdk::Shared().events().post(raisers_.click);
}

// close() takes the mutex itself, so it has to run before the lock below. A loaded card or a load
// under way is dropped without an event; only a card on screen raises one.
void HouseAdUnit::destroy() {
    close();
    std::lock_guard lock(mutex_);
    if (fetching_ && services::HttpClient::Existing()) services::HttpClient::Existing()->cancel(fetchId_);
    fetching_ = false;
    state_ = State::Idle;
}

// ---- The SDK's objects: events raised through a guard that the object's end clears ----

namespace {

// The link between queued events and the ad object they are raised on. Events share ownership of
// it, so it outlives the ad. The mutex is held while an event is raised, so clearing the pointer
// waits for a handler that is still running.
template <class Ad>
struct Target {
    std::mutex mutex;
    Ad* ad = nullptr;
};

// pick returns a reference to one of the ad's events. It is looked up when the queued call runs,
// not when it is posted, so an ad that has ended by then is skipped.
template <class Ad, class F>
std::function<void()> raiser(const std::shared_ptr<Target<Ad>>& target, F pick) {
    return [target, pick] {
        std::lock_guard lock(target->mutex);
        if (target->ad) pick(*target->ad).raise();
    };
}

// Interstitials get empty lambdas for reward and click, not unset functions, because calling an
// unset std::function throws and the unit posts clicks without asking for the format.
template <class Ad>
HouseAdUnit::Raisers raisersFor(const std::shared_ptr<Target<Ad>>& t) {
    HouseAdUnit::Raisers r;
    r.loaded = raiser(t, [](Ad& a) -> auto& { return a.OnAdLoaded; });
    r.failed = [t](std::string message) {
        std::lock_guard lock(t->mutex);
        if (t->ad) t->ad->OnAdFailedToLoad.raise(message);
    };
    r.closed = raiser(t, [](Ad& a) -> auto& { return a.OnAdClosed; });
    if constexpr (std::is_same_v<Ad, RewardBasedVideoAd>) {
        r.rewarded = raiser(t, [](Ad& a) -> auto& { return a.OnAdRewarded; });
        r.click = raiser(t, [](Ad& a) -> auto& { return a.OnAdLeavingApplication; });
    } else {
        r.rewarded = [] {};
        r.click = [] {};
    }
    return r;
}

class HouseInterstitial : public InterstitialAd {
public:
    explicit HouseInterstitial(const std::string& unitId) : target_(std::make_shared<Target<InterstitialAd>>()) {
        target_->ad = this;
        unit_ = std::make_shared<HouseAdUnit>(AdFormat::Interstitial, unitId, raisersFor(target_));
    }
    ~HouseInterstitial() override { Destroy(); }

    void LoadAd(const AdRequest&) override { unit_->load(); }
    // Also false while another card is on screen, since show() would refuse then.
    bool IsLoaded() const override { return unit_->state() == HouseAdUnit::State::Loaded && !HouseAdSdk::Shared().showing(); }
    bool Show() override { return unit_->show(); }
    void Destroy() override {
        // A card on screen closes: its closed event is raised before the object goes quiet.
        unit_->destroy();
        // Waiting here lets the closed event reach its handlers before the pointer is cleared;
        // cleared first, the event would be skipped. The pointer is not set again, so the object
        // raises nothing after Destroy(). The destructor comes through here too, and a unit that
        // is already idle posts nothing more.
        if (HouseAdSdk* sdk = HouseAdSdk::Existing()) sdk->events().drain();
        std::lock_guard lock(target_->mutex);
        target_->ad = nullptr;
    }
    std::string MediationAdapterClassName() const override { return unit_->adapterName(); }

private:
    std::shared_ptr<Target<InterstitialAd>> target_;
    std::shared_ptr<HouseAdUnit> unit_;
};

class HouseRewardedVideo : public RewardBasedVideoAd {
public:
    HouseRewardedVideo() : target_(std::make_shared<Target<RewardBasedVideoAd>>()) { target_->ad = this; }
    // There is no wait for the event thread here, so events still queued when the pointer is
    // cleared are skipped.
    ~HouseRewardedVideo() override {
        if (unit_) unit_->destroy();
        std::lock_guard lock(target_->mutex);
        target_->ad = nullptr;
    }

    void LoadAd(const AdRequest&, const std::string& unitId) override {
        // A new unit is made for the first load, or for another id once the current unit is idle.
        // While that unit is loading, loaded or showing, the call goes to it under its old id.
        if (!unit_ || (unit_->unitId() != unitId && unit_->state() == HouseAdUnit::State::Idle))
            unit_ = std::make_shared<HouseAdUnit>(AdFormat::RewardedVideo, unitId, raisersFor(target_));
        unit_->load();
    }
    bool IsLoaded() const override {
        return unit_ && unit_->state() == HouseAdUnit::State::Loaded && !HouseAdSdk::Shared().showing();
    }
    bool Show() override { return unit_ && unit_->show(); }
    std::string MediationAdapterClassName() const override { return unit_ ? unit_->adapterName() : ""; }

private:
    std::shared_ptr<Target<RewardBasedVideoAd>> target_;
    std::shared_ptr<HouseAdUnit> unit_;
};

}  // namespace

// ---- The SDK ----

HouseAdSdk::HouseAdSdk() : events_(std::make_unique<SdkEventThread>()) {}

// The video goes first and clears its target. The event thread then runs out its queue before
// joining, and events left for the video find no object to raise on.
HouseAdSdk::~HouseAdSdk() {
    video_.reset();
    events_.reset();
}

HouseAdSdk& HouseAdSdk::Shared() {
    return engine::engine().registry().ownOnce<HouseAdSdk>([] { return std::make_unique<HouseAdSdk>(); });
}

HouseAdSdk* HouseAdSdk::Existing() { return engine::registered<HouseAdSdk>(); }

void HouseAdSdk::Initialize(const std::string& appId) {
    initialized_ = true;
    engine::Log::info("ads: in-house ad layer for " + appId +
                      (adServer_.empty() ? std::string(", built-in cards") : ", cards from " + adServer_));
    if (engine::Engine::exists()) AdScreen::Ensure();
}

std::unique_ptr<InterstitialAd> HouseAdSdk::CreateInterstitial(const std::string& unitId) {
    return std::make_unique<HouseInterstitial>(unitId);
}

RewardBasedVideoAd& HouseAdSdk::RewardBasedVideo() {
    if (!video_) video_ = std::make_unique<HouseRewardedVideo>();
    return *video_;
}

void HouseAdSdk::track(const std::shared_ptr<HouseAdUnit>& unit) {
    // Removing the unit before adding it keeps it in the list once however often it loads, and
    // units that have ended are cleared out on the way.
    std::erase_if(units_, [&](const std::weak_ptr<HouseAdUnit>& w) { return w.expired() || w.lock() == unit; });
    units_.push_back(unit);
}

void HouseAdSdk::tick(float now) {
    // Strong references are collected first, so units stay alive through the pass and a change to
    // units_ during it cannot upset the loop.
    std::vector<std::shared_ptr<HouseAdUnit>> live;
    for (const auto& w : units_)
        if (auto u = w.lock()) live.push_back(u);
    for (const auto& u : live) u->tick(now);
}

// ---- The SDK of the run ----

AdSdk& AdSdk::Instance() {
    // An SDK set through SetInstance() takes precedence; the in-house one is made only when none
    // is registered.
    if (AdSdk* set = engine::registered<AdSdk>()) return *set;
    return HouseAdSdk::Shared();
}

void AdSdk::SetInstance(AdSdk* sdk) { engine::engine().registry().set<AdSdk>(sdk); }

}  // namespace ads
