#include "player/LIFESAddCounter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "player/DateText.h"
#include "player/InitScript.h"
#include "player/PlayerProfile.h"

namespace player {

std::string lifeCountdownText(float restLifeTimer, bool showHours) {
    // At most 99:59:59: a timer beyond (a damaged store) must not overflow the fields.
    const float t = std::isfinite(restLifeTimer) ? std::clamp(restLifeTimer, 0.0f, 359999.0f) : 0.0f;
    char out[64];
    if (showHours) {
        const int h = static_cast<int>(std::floor(t / 3600));
        const int m = static_cast<int>(std::floor((t - 3600.0f * static_cast<float>(h)) / 60));
        const int s = static_cast<int>(std::floor(t - 3600.0f * static_cast<float>(h) - 60.0f * static_cast<float>(m)));
        std::snprintf(out, sizeof out, "%02d:%02d:%02d", h, m, s);
    } else {
        const int m = static_cast<int>(std::floor(t / 60));
        const int s = static_cast<int>(std::floor(t - 60.0f * static_cast<float>(m)));
        std::snprintf(out, sizeof out, "%02d:%02d", m, s);
    }
    return out;
}

engine::Text* LIFESAddCounter::text() const { return getComponent<engine::Text>(); }

void LIFESAddCounter::start() {
    if (InitScript* profile = InitScript::Instance()) {
        TotalTimeForRestLife = profile->RefillPeriodSeconds();
        showHours_ = profile->TotalTimeForRestLifeHours > 0;
    }
}

void LIFESAddCounter::onEnable() { startTimer = false; }

void LIFESAddCounter::onApplicationPause(bool paused) {
    // Going away: the profile stores the moment. Coming back: the next frame credits the absence.
    if (!paused) startTimer = false;
}

void LIFESAddCounter::update() {
    const PlayerProfile& profile = PlayerProfile::current();
    // Time away is credited once; after that the countdown runs with the frames.
    if (!startTimer && profile.Lifes() < profile.CapOfLife()) {
        if (CheckPassedTime()) startTimer = true;
    }
    if (startTimer) TimeCount(world().engine().deltaTime());
    // The label shows the time to the next life, or that the lives are full.
    engine::Text* label = text();
    if (!label || !gameObject().activeInHierarchy()) return;
    if (profile.Lifes() < profile.CapOfLife()) {
        label->setEnabled(true);
        label->setText(lifeCountdownText(profile.RestLifeTimer(), showHours_));
    } else {
        label->setText(kLivesFullText);
    }
}

bool LIFESAddCounter::CheckPassedTime() {
    PlayerProfile& profile = PlayerProfile::current();
    // An empty, zero or unreadable leaving time counts as now: nothing is credited.
    std::string exit = profile.DateOfExit();
    if (exit.empty() || exit == kZeroDateText) exit = nowDateText();
    std::optional<Clock::time_point> left = parseDateText(exit);
    if (!left) {
        engine::Log::warning("the stored leaving time \"" + exit + "\" is not date text; counting from now");
        exit = nowDateText();
        left = DateClock::now();
    } else if (*left > DateClock::now()) {
        // A leaving time in the future (a clock set back, an edited store) credits nothing.
        engine::Log::warning("the stored leaving time \"" + exit + "\" lies in the future; counting from now");
        exit = nowDateText();
        left = DateClock::now();
    }
    profile.SetDateOfExit(exit);
    const double elapsed = std::chrono::duration<double>(DateClock::now() - *left).count();
    // Away long enough for every missing life: all of them back and no countdown.
    const int missing = profile.CapOfLife() - profile.Lifes();
    if (elapsed > static_cast<double>(TotalTimeForRestLife) * missing) {
        profile.RestoreLifes();
        profile.SetRestLifeTimer(0);
        return false;
    }
    // Otherwise the time away counts down like frames would.
    TimeCount(static_cast<float>(std::max(0.0, elapsed)));
    return true;
}

void LIFESAddCounter::TimeCount(float seconds) {
    PlayerProfile& profile = PlayerProfile::current();
    if (profile.RestLifeTimer() <= 0) ResetTimer();
    profile.SetRestLifeTimer(profile.RestLifeTimer() - seconds);
    if (profile.RestLifeTimer() <= 1 && profile.Lifes() < profile.CapOfLife()) {
        profile.AddLife(1);
        ResetTimer();
    }
}

void LIFESAddCounter::ResetTimer() { PlayerProfile::current().SetRestLifeTimer(TotalTimeForRestLife); }

}  // namespace player
