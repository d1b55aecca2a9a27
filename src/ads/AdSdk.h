#pragma once
// The advertising layer the game talks to: an application-wide SDK that hands out interstitial
// objects and owns the one rewarded-video object.
//
// Events may be raised on a thread of the SDK, not on the main thread: a handler must not touch
// scene objects itself, it hands its work to util::Loom. The promises a caller may rely on:
//   - IsLoaded() is true only when Show() will succeed;
//   - every Show() that succeeds is followed by exactly one closed event;
//   - when the user watched a rewarded video to its end, the rewarded event comes before the
//     closed event.
// Listeners are added and removed from any thread; once remove() has returned, the listener is
// not running and is not called again (remove waits for an event being raised right now).

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace ads {

// An ad request; this SDK takes no options.
struct AdRequest {};

// A list of listeners that may be raised from any thread.
template <class... Args>
class SdkEvent {
public:
    using Listener = std::function<void(Args...)>;

    int add(Listener fn) {
        std::lock_guard lock(mutex_);
        listeners_.emplace(++nextId_, std::move(fn));
        return nextId_;
    }
    void remove(int id) {
        std::lock_guard lock(mutex_);
        listeners_.erase(id);
    }
    void raise(Args... args) const {
        std::lock_guard lock(mutex_);
        const std::map<int, Listener> now = listeners_;  // a listener may remove itself
        for (const auto& [id, fn] : now)
            if (fn && listeners_.count(id)) fn(args...);
    }
    std::size_t count() const {
        std::lock_guard lock(mutex_);
        return listeners_.size();
    }

private:
    mutable std::recursive_mutex mutex_;
    std::map<int, Listener> listeners_;
    int nextId_ = 0;
};

// A full-screen ad for one unit id.
class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows the ad when it is loaded; false (and nothing shown) otherwise.
    virtual bool Show() = 0;
    // Ends the object: no event after this, a card on screen is taken away.
    virtual void Destroy() = 0;
    // The name of the source that served the loaded ad, for logging.
    virtual std::string MediationAdapterClassName() const = 0;

    SdkEvent<> OnAdLoaded;
    SdkEvent<std::string> OnAdFailedToLoad;  // the message
    SdkEvent<> OnAdClosed;
};

// The one rewarded video of the process.
class RewardBasedVideoAd {
public:
    virtual ~RewardBasedVideoAd() = default;

    virtual void LoadAd(const AdRequest& request, const std::string& unitId) = 0;
    virtual bool IsLoaded() const = 0;
    virtual bool Show() = 0;
    virtual std::string MediationAdapterClassName() const = 0;

    SdkEvent<> OnAdLoaded;
    SdkEvent<std::string> OnAdFailedToLoad;
    SdkEvent<> OnAdRewarded;           // watched to the end; the reward's content is not used
    SdkEvent<> OnAdClosed;
    SdkEvent<> OnAdLeavingApplication;  // the user clicked the ad
};

class AdSdk {
public:
    virtual ~AdSdk() = default;

    virtual void Initialize(const std::string& appId) = 0;
    virtual std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) = 0;
    virtual RewardBasedVideoAd& RewardBasedVideo() = 0;

    // The SDK of the run (set by the app; the in-house one by default), kept in the engine's
    // registry.
    static AdSdk& Instance();
    // Replaces the SDK of the running engine (tests); null restores the in-house one.
    static void SetInstance(AdSdk* sdk);
};

}  // namespace ads
