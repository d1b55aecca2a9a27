/*
 * Brings four remote numbers into plain int fields. start registers the component, creates the
 * service, begins the fetch and sets the defaults; the fetch callback activates the values and
 * calls SyncRemoteConfig. Each Sync method then reads its number through read, which picks the
 * normal or debug key and converts it with toInt32, and corrects it before storing it in its
 * field.
 */
#include "services/FirebaseManager.h"

#include <cmath>
#include <limits>
#include <memory>

#include "engine/Log.h"
#include "services/FirebaseConstant.h"
#include "services/GameConfig.h"

namespace services {

// Creates a placeholder when the registry holds none; its start is not called here, so it has no
// service and keeps its initial values.
FirebaseManager* FirebaseManager::Instance() {
    return &engine::engine().registry().ownOnce<FirebaseManager>([] { return std::make_unique<FirebaseManager>(); });
}

// Converting a double outside int's range is undefined in C++, so the limits are tested before the
// cast: 3e9 gives 2147483647, -2.9 gives -2 and NaN gives 0.
int FirebaseManager::toInt32(double value) {
    if (std::isnan(value)) return 0;
    const double t = std::trunc(value);
    if (t <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (t >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(t);
}

void FirebaseManager::start() {
    using namespace FirebaseConstant;
    // The started component takes the placeholder's place (the placeholder goes).
    engine::engine().registry().set<FirebaseManager>(this);
    service_ = std::make_unique<RemoteConfig>(GameConfig::runServices().remoteConfig);
    fetch();
    service_->SetDefaults({{RemoteConfigRewardInterval, 0},
                           {RemoteConfigRewardIntervalDebug, 0},
                           {InterstitialIntervalTimes, 0},
                           {InterstitialIntervalTimesDebug, 0},
                           {PropBallPrice, kDefaultPropBallPrice},
                           {PropBallPriceDebug, kDefaultPropBallPrice},
                           {FiveBallPrice, kDefaultFiveBallPrice},
                           {FiveBallPriceDebug, kDefaultFiveBallPrice}});
}

void FirebaseManager::fetch() {
    // A placeholder has no service, so fetching on it does nothing.
    if (!service_) return;
    // Whatever the outcome, the fetched (or default) values are activated and copied.
    service_->FetchAsync(0, [this](const RemoteConfig::FetchOutcome& outcome) {
        engine::Log::info(outcome.cancelled || outcome.failed ? "Faild." : "Completed.");
        service_->Activate();
        SyncRemoteConfig();
        // Set after the copy, so a true flag means the fields already hold the corrected values.
        fetchCompleted_ = true;
    });
}

int FirebaseManager::read(const char* key, const char* debugKey) const {
    // The 0 returned without a service leaves the intervals at 0 and makes the price methods
    // choose their defaults.
    return service_ ? toInt32(service_->GetValue(IsDebugMode ? debugKey : key)) : 0;
}

void FirebaseManager::SyncRemoteConfig() {
    SyncInterstitialIntervalTimes();
    SyncPropBallPrice();
    SyncFiveBallPrice();
    SyncRewardIntervalHour();
}

void FirebaseManager::SyncInterstitialIntervalTimes() {
    const int v = read(FirebaseConstant::InterstitialIntervalTimes, FirebaseConstant::InterstitialIntervalTimesDebug);
    interstitialIntervalTimes = v < 0 ? 0 : v;
}

void FirebaseManager::SyncPropBallPrice() {
    const int v = read(FirebaseConstant::PropBallPrice, FirebaseConstant::PropBallPriceDebug);
    // The test sees the truncated number, so a remote price of 0.9 becomes 0 and then 6.
    propBallPrice = v <= 0 ? kDefaultPropBallPrice : v;
}

void FirebaseManager::SyncFiveBallPrice() {
    const int v = read(FirebaseConstant::FiveBallPrice, FirebaseConstant::FiveBallPriceDebug);
    fiveBallPrice = v <= 0 ? kDefaultFiveBallPrice : v;
}

void FirebaseManager::SyncRewardIntervalHour() {
    const int v = read(FirebaseConstant::RemoteConfigRewardInterval, FirebaseConstant::RemoteConfigRewardIntervalDebug);
    rewardIntervalHour = v < 0 ? 0 : v;
}

void FirebaseManager::onDestroy() {
    // The component only goes with the run; a placeholder with the defaults follows if asked for.
    engine::engine().registry().clear<FirebaseManager>(this);
}

}  // namespace services
