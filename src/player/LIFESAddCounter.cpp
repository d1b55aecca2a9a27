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
    if (InitScript* profile = InitScript::Instance) {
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
    // 1.
    if (!startTimer && InitScript::Lifes < InitScript::CapOfLife) {
        if (CheckPassedTime()) startTimer = true;
    }
    // 2.
    if (startTimer) TimeCount(world().engine().deltaTime());
    // 3.
    engine::Text* label = text();
    if (!label || !gameObject().activeInHierarchy()) return;
    if (InitScript::Lifes < InitScript::CapOfLife) {
        label->setEnabled(true);
        label->setText(lifeCountdownText(InitScript::RestLifeTimer, showHours_));
    } else {
        label->setText(kLivesFullText);
    }
}

bool LIFESAddCounter::CheckPassedTime() {
    // 1.-2. An empty, zero or unreadable leaving time counts as now: nothing is credited.
    std::string& exit = InitScript::DateOfExit;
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
    const double elapsed = std::chrono::duration<double>(DateClock::now() - *left).count();
    // 3. Away long enough for every missing life.
    const int missing = InitScript::CapOfLife - InitScript::Lifes;
    if (elapsed > static_cast<double>(TotalTimeForRestLife) * missing) {
        if (InitScript::Instance) InitScript::Instance->RestoreLifes();
        else InitScript::Lifes = InitScript::CapOfLife;
        InitScript::RestLifeTimer = 0;
        return false;
    }
    // 4.
    TimeCount(static_cast<float>(std::max(0.0, elapsed)));
    return true;
}

void LIFESAddCounter::TimeCount(float seconds) {
    if (InitScript::RestLifeTimer <= 0) ResetTimer();
    InitScript::RestLifeTimer -= seconds;
    if (InitScript::RestLifeTimer <= 1 && InitScript::Lifes < InitScript::CapOfLife) {
        if (InitScript::Instance) InitScript::Instance->AddLife(1);
        else ++InitScript::Lifes;
        ResetTimer();
    }
}

void LIFESAddCounter::ResetTimer() { InitScript::RestLifeTimer = TotalTimeForRestLife; }

}  // namespace player
