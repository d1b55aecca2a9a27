/*
 * Counts down the wait between rewarded videos and makes up for time spent away. The numbers live
 * in one shared record in the engine's registry, so they outlast any single component. Pausing,
 * disabling and quitting stamp the exit date and store the rest; starting, enabling and resuming
 * subtract the time since that date and restart a coroutine that takes off one second at a time.
 */
#include "ads/RewardVedioTimeCounter.h"

#include <chrono>
#include <memory>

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

RewardVedioTimeCounter::Countdown& RewardVedioTimeCounter::countdown() {
    return engine::engine().registry().ownOnce<Countdown>([] { return std::make_unique<Countdown>(); });
}

void RewardVedioTimeCounter::awake() {
    // Only the first counter registers itself; later ones still work on the same shared countdown.
    if (!Instance()) engine::engine().registry().set<RewardVedioTimeCounter>(this);
    countdown().ExitDate = prefs().getString(ExitDateKey, "");
}

void RewardVedioTimeCounter::start() {
    firebaseHourConfig = services::FirebaseManager::Instance()->rewardIntervalHour;
    engine::Log::info("RemoteConfig firebaseHourConfig " + std::to_string(firebaseHourConfig));
    // A configured value of 2 gives 120 seconds.
    countdown().rewardTimeInterval = firebaseHourConfig * 60;
    // The stored rest must be read before StartCountDown(), which takes the time away from it.
    countdown().restRewardTimer = prefs().getInt(RestRewardTimerKey, 0);
    StartCountDown();
}

void RewardVedioTimeCounter::onEnable() { StartCountDown(); }

void RewardVedioTimeCounter::onDisable() {
    countdown().ExitDate = player::nowDateText();
    store(true);
    stopAllCoroutines();
}

void RewardVedioTimeCounter::onDestroy() { engine::engine().registry().clear<RewardVedioTimeCounter>(this); }

void RewardVedioTimeCounter::onApplicationPause(bool paused) {
    if (!paused) {
        StartCountDown();
        return;
    }
    countdown().ExitDate = player::nowDateText();
    store(false);
}

void RewardVedioTimeCounter::onApplicationQuit() {
    countdown().ExitDate = player::nowDateText();
    store(true);
}

// The seconds left, with the moment they were taken, so that the time away counts after a restart.
void RewardVedioTimeCounter::store(bool always) {
    // A pause leaves the stored values alone when no time is left, while disabling and quitting
    // write them even then, so a finished countdown is saved as finished.
    if (!always && countdown().restRewardTimer <= 0) return;
    prefs().setInt(RestRewardTimerKey, countdown().restRewardTimer);
    prefs().setString(ExitDateKey, countdown().ExitDate);
}

bool RewardVedioTimeCounter::IsRewardRestTimeUp() const {
    engine::Log::info("IsRewardRestTimeUp " + std::to_string(countdown().restRewardTimer));
    return countdown().restRewardTimer <= 0;
}

void RewardVedioTimeCounter::ResetTimer() { countdown().restRewardTimer = countdown().rewardTimeInterval; }

void RewardVedioTimeCounter::TimeCount(int tick) {
    countdown().restRewardTimer -= tick;
    countdown().startTimer = true;
}

void RewardVedioTimeCounter::StartTimer() {
    stopAllCoroutines();
    // The flag has to be set before the coroutine starts, because its loop ends at once when it
    // finds the flag false.
    countdown().startTimer = true;
    ResetTimer();
    startCoroutine(CountDownRewardTime());
}

// With 100 seconds left, 30 seconds away leave 70, and 130 seconds away leave 0. A missing or zero
// exit date is replaced by the present moment, so nothing is subtracted.
void RewardVedioTimeCounter::StartCountDown() {
    Countdown& c = countdown();
    if (c.ExitDate.empty() || c.ExitDate == player::kZeroDateText) c.ExitDate = player::nowDateText();
    const int elapsed = secondsSince(c.ExitDate);
    if (c.restRewardTimer < elapsed)
        c.restRewardTimer = 0;
    else if (c.restRewardTimer > 0)
        TimeCount(secondsSince(c.ExitDate));
    // Any running loop is stopped first, since two loops on the shared countdown would take off
    // two seconds each second.
    stopAllCoroutines();
    startCoroutine(CountDownRewardTime());
}

// The flag is checked before each wait and cleared when the rest reaches zero, so 3 seconds left
// end after three waits.
engine::Task RewardVedioTimeCounter::CountDownRewardTime() {
    while (countdown().startTimer) {
        co_await engine::seconds(1.0f);
        Countdown& c = countdown();
        c.restRewardTimer -= 1;
        if (c.restRewardTimer <= 0) c.startTimer = false;
    }
}

}  // namespace ads
