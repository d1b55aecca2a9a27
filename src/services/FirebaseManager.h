#pragma once
// The four remotely tuned numbers: the interstitial interval, the rewarded-video cooldown, the
// price of a boost and the price of continuing a failed level. The component fetches them once
// per run from the remote configuration service and holds them in four fields the game reads
// through Instance(), kept in the engine's registry.
//
// Before the component starts, Instance() is a placeholder with the defaults (0, 0, 6, 12), owned
// by the registry. When it starts it takes the placeholder's slot, fetches and sets the service's defaults; when the fetch completes
// (whatever the outcome: "Faild." or "Completed." in the log) it activates and copies the values,
// each truncated toward zero and corrected: negative intervals become 0, prices of 0 or less
// take their defaults. With IsDebugMode the "_debug"/"_Debug" keys are read instead.
//
// The component sits on an object "FirebaseManager" kept across scene changes (one fetch per
// run); it goes only with the run, and Instance() then falls back to a placeholder with the
// defaults.

#include <memory>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "services/RemoteConfig.h"

namespace services {

class FirebaseManager : public engine::Component {
public:
    static constexpr const char* kObjectName = "FirebaseManager";
    static constexpr int kDefaultPropBallPrice = 6;
    static constexpr int kDefaultFiveBallPrice = 12;

    // The started component, the placeholder once one was asked for, or nullptr.
    static FirebaseManager* THIS() { return engine::registered<FirebaseManager>(); }

    bool IsDebugMode = false;
    int interstitialIntervalTimes = 0;
    int rewardIntervalHour = 0;
    int propBallPrice = kDefaultPropBallPrice;
    int fiveBallPrice = kDefaultFiveBallPrice;

    // THIS(), a placeholder with the defaults until a component has started.
    static FirebaseManager* Instance();

    void fetch();
    void SyncRemoteConfig();
    void SyncInterstitialIntervalTimes();
    void SyncPropBallPrice();
    void SyncFiveBallPrice();
    void SyncRewardIntervalHour();

    int GetInterstitialIntervalTimes() const { return interstitialIntervalTimes; }
    int GetRewardIntervalHour() const { return rewardIntervalHour; }
    int GetPropBallPrice() const { return propBallPrice; }
    int GetFiveBallPrice() const { return fiveBallPrice; }

    // True once this component's fetch has completed.
    bool fetchCompleted() const { return fetchCompleted_; }

    // A remote number as a field takes it: truncated toward zero into 32 bits.
    static int toInt32(double value);

protected:
    void start() override;
    void onDestroy() override;

private:
    int read(const char* key, const char* debugKey) const;

    std::unique_ptr<RemoteConfig> service_;
    bool fetchCompleted_ = false;
};

}  // namespace services
