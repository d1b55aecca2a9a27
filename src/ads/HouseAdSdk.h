#pragma once
// The in-house ad SDK: ads shown inside the game window as full-screen cards.
//   - An interstitial card can be closed once a short delay has passed.
//   - A rewarded video is an animated card with a countdown; it pays out when the countdown ends
//     and can be closed earlier, without the reward.
// Each load takes a little time (unscaled game time). When the services file names an `ads`
// address, the card comes from that ad server ("<ads>/card?format=interstitial|rewarded"); a
// server answering "no fill" (HTTP 503) makes the load fail; any other trouble with the server
// falls back to a built-in card. Without an address the built-in cards serve.
//
// Events are raised on the SDK's own event thread, in the order they happen. The cards and the
// timers run on the main thread in the object "AdScreen" (kept across scenes), created by
// Initialize().

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ads/AdSdk.h"
#include "ads/HouseAdCard.h"

namespace ads {

struct HouseAdTiming {
    float loadSeconds = 0.6f;
    float interstitialCloseDelay = 2.0f;
    float videoSeconds = 10.0f;
};

// A worker that raises SDK events one after the other, off the main thread.
class SdkEventThread {
public:
    SdkEventThread();
    ~SdkEventThread();
    void post(std::function<void()> event);
    // Blocks until every posted event has been raised.
    void drain();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

// One ad object's state and card, driven on the main thread.
class HouseAdUnit : public std::enable_shared_from_this<HouseAdUnit> {
public:
    enum class State { Idle, Loading, Loaded, Showing };
    struct Raisers {
        std::function<void()> loaded;
        std::function<void(std::string)> failed;
        std::function<void()> rewarded;
        std::function<void()> closed;
        std::function<void()> click;
    };

    HouseAdUnit(AdFormat format, std::string unitId, Raisers raisers);

    AdFormat format() const { return format_; }
    const std::string& unitId() const { return unitId_; }
    State state() const;
    const HouseAdCard& card() const { return card_; }
    std::string adapterName() const;

    void load();
    bool show();
    // Takes a card on screen away (with its closed event) and drops a load under way.
    void destroy();

    // Main-thread driving: finishes a load whose time has come.
    void tick(float now);
    // The card: watched to the end, closed, clicked.
    void watchedToEnd();
    void close();
    void click();
    bool rewardPaid() const { return rewardPaid_; }

private:
    void finishLoad();

    AdFormat format_;
    std::string unitId_;
    Raisers raisers_;
    mutable std::mutex mutex_;
    State state_ = State::Idle;
    HouseAdCard card_;
    std::string source_;
    float readyAt_ = 0;
    bool fetching_ = false;
    std::uint64_t fetchId_ = 0;
    std::optional<std::string> fetchFailure_;
    std::optional<HouseAdCard> fetched_;
    bool rewardPaid_ = false;
    int nextBuiltIn_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class HouseAdSdk : public AdSdk {
public:
    HouseAdSdk();
    ~HouseAdSdk() override;

    void Initialize(const std::string& appId) override;
    std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) override;
    RewardBasedVideoAd& RewardBasedVideo() override;

    void setTiming(const HouseAdTiming& timing) { timing_ = timing; }
    const HouseAdTiming& timing() const { return timing_; }
    // The ad server's base address; empty: built-in cards only.
    void setAdServer(std::string address) { adServer_ = std::move(address); }
    const std::string& adServer() const { return adServer_; }
    bool initialized() const { return initialized_; }

    SdkEventThread& events() { return *events_; }
    // Finishes loads whose time has come (called each frame by the ad screen).
    void tick(float now);
    void track(const std::shared_ptr<HouseAdUnit>& unit);
    // The unit whose card is on screen, if any.
    std::shared_ptr<HouseAdUnit> showing() const { return showing_.lock(); }
    void setShowing(const std::shared_ptr<HouseAdUnit>& unit) { showing_ = unit; }
    // Counts of cards shown in this run.
    int interstitialsShown = 0;
    int videosShown = 0;

    // The in-house SDK of the running engine, made on first use and kept in its registry.
    static HouseAdSdk& Shared();
    // The same when it has been made (and is not going), else null.
    static HouseAdSdk* Existing();

private:
    HouseAdTiming timing_;
    std::string adServer_;
    bool initialized_ = false;
    std::unique_ptr<SdkEventThread> events_;
    std::vector<std::weak_ptr<HouseAdUnit>> units_;
    std::weak_ptr<HouseAdUnit> showing_;
    std::unique_ptr<RewardBasedVideoAd> video_;
};

}  // namespace ads
