#pragma once
// A countdown of the waiting time between two rewarded videos, in seconds, carried over when the
// game goes to the background, is disabled or quits. Its length is the remote
// "reward_interval_hour" value read when the counter starts, taken as minutes (× 60 s).
//
// The time away is measured from "ExitDate", which is stored together with "RestRewardTimer"
// every time that is stored, so time spent with the game closed counts too. StartTimer ends a
// countdown that may still run before it starts its own, so the seconds never fall by two a
// second. The game's offers decide with AdsEvents::IsRewardRestTimeUp; a scene may bind this one.

#include <string>

#include "engine/Component.h"
#include "engine/Engine.h"

namespace ads {

class RewardVedioTimeCounter : public engine::Component {
public:
    // The countdown of the run, shared by every counter and kept across scene changes in the
    // engine's registry.
    struct Countdown {
        int rewardTimeInterval = 0;
        int restRewardTimer = 0;
        bool startTimer = false;
        std::string ExitDate;
    };
    static Countdown& countdown();
    // The first counter still alive, or nullptr.
    static RewardVedioTimeCounter* Instance() { return engine::registered<RewardVedioTimeCounter>(); }
    static constexpr const char* RestRewardTimerKey = "RestRewardTimer";
    static constexpr const char* ExitDateKey = "ExitDate";

    int firebaseHourConfig = 0;

    void StartTimer();
    bool IsRewardRestTimeUp() const;
    void ResetTimer();
    void TimeCount(int tick);
    void StartCountDown();

protected:
    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;
    void onApplicationQuit() override;

private:
    engine::Task CountDownRewardTime();
    void store(bool always);
};

}  // namespace ads
