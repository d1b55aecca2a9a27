#include "ads/RewardVedioTimeCounter.h"

#include <chrono>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "player/DateText.h"
#include "services/FirebaseManager.h"

namespace ads {

namespace {

engine::PreferenceStore& prefs() { return engine::engine().prefs(); }

// Whole seconds from the exit date to now (towards zero); an exit date that is not date text
// counts as now.
int secondsSince(const std::string& dateText) {
    const auto now = player::DateClock::now();
    const auto then = player::parseDateText(dateText).value_or(now);
    return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(now - then).count());
}

}  // namespace

void RewardVedioTimeCounter::awake() {
    if (!Instance) Instance = this;
    ExitDate = prefs().getString(ExitDateKey, "");
}

void RewardVedioTimeCounter::start() {
    firebaseHourConfig = services::FirebaseManager::Instance()->rewardIntervalHour;
    engine::Log::info("RemoteConfig firebaseHourConfig " + std::to_string(firebaseHourConfig));
    rewardTimeInterval = firebaseHourConfig * 60;
    restRewardTimer = prefs().getInt(RestRewardTimerKey, 0);
    StartCountDown();
}

void RewardVedioTimeCounter::onEnable() { StartCountDown(); }

void RewardVedioTimeCounter::onDisable() {
    ExitDate = player::nowDateText();
    store(true);
    stopAllCoroutines();
}

void RewardVedioTimeCounter::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void RewardVedioTimeCounter::onApplicationPause(bool paused) {
    if (!paused) {
        StartCountDown();
        return;
    }
    ExitDate = player::nowDateText();
    store(false);
}

void RewardVedioTimeCounter::onApplicationQuit() {
    ExitDate = player::nowDateText();
    store(true);
}

// The seconds left, with the moment they were taken, so that the time away counts after a restart.
void RewardVedioTimeCounter::store(bool always) {
    if (!always && restRewardTimer <= 0) return;
    prefs().setInt(RestRewardTimerKey, restRewardTimer);
    prefs().setString(ExitDateKey, ExitDate);
}

bool RewardVedioTimeCounter::IsRewardRestTimeUp() const {
    engine::Log::info("IsRewardRestTimeUp " + std::to_string(restRewardTimer));
    return restRewardTimer <= 0;
}

void RewardVedioTimeCounter::ResetTimer() { restRewardTimer = rewardTimeInterval; }

void RewardVedioTimeCounter::TimeCount(int tick) {
    restRewardTimer -= tick;
    startTimer = true;
}

void RewardVedioTimeCounter::StartTimer() {
    stopAllCoroutines();
    startTimer = true;
    ResetTimer();
    startCoroutine(CountDownRewardTime());
}

void RewardVedioTimeCounter::StartCountDown() {
    if (ExitDate.empty() || ExitDate == player::kZeroDateText) ExitDate = player::nowDateText();
    const int elapsed = secondsSince(ExitDate);
    if (restRewardTimer < elapsed)
        restRewardTimer = 0;
    else if (restRewardTimer > 0)
        TimeCount(secondsSince(ExitDate));
    stopAllCoroutines();
    startCoroutine(CountDownRewardTime());
}

engine::Task RewardVedioTimeCounter::CountDownRewardTime() {
    while (startTimer) {
        co_await engine::seconds(1.0f);
        restRewardTimer -= 1;
        if (restRewardTimer <= 0) startTimer = false;
    }
}

}  // namespace ads
