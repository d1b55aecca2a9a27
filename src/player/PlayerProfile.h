#pragma once
// The player's profile: lives, the life cap, gems, the life timer's countdown and the moment the
// game was last left. One per run, owned by the engine's registry, so it lasts across scene changes
// and a new engine (a test, a headless run) starts from a fresh one. It is the only writer of these
// values: lives and gems go to the preference store at once, the countdown and the leaving moment
// when the game may be left (the profile component calls the saves).
//
// Preference keys: "Lifes" int, "Gems" int, "RestLifeTimer" float, "DateOfExit" string (date text,
// player/DateText.h).

#include <string>
#include <utility>

namespace engine {
class PreferenceStore;
}

namespace player {

class PlayerProfile {
public:
    explicit PlayerProfile(engine::PreferenceStore& store) : store_(store) {}
    PlayerProfile(const PlayerProfile&) = delete;
    PlayerProfile& operator=(const PlayerProfile&) = delete;

    // The profile of the running engine, made the first time it is asked for.
    static PlayerProfile& current();

    // Gems (and lives read back) are kept below this, so adding to them never overflows.
    static constexpr int kMostGems = 1000000000;

    int Lifes() const { return lifes_; }
    int CapOfLife() const { return capOfLife_; }
    int Gems() const { return gems_; }
    float RestLifeTimer() const { return restLifeTimer_; }
    const std::string& DateOfExit() const { return dateOfExit_; }

    // The most lives the refill gives back (from the settings).
    void SetCapOfLife(int cap) { capOfLife_ = cap; }
    // Reads the stored values back, each within its range: the countdown up to one refill period.
    // Lives above the cap stay until GetLife lowers them.
    void Load(float refillPeriodSeconds);
    // A fresh profile on the very first launch: a full set of lives and `firstGems` gems, stored
    // (the caller flushes together with its own first-launch keys).
    void StartFresh(int firstGems);

    // Lives, lowered to the cap (and stored) when above it.
    int GetLife();
    // Adds n lives up to the cap.
    void AddLife(int n);
    // Takes n lives when there is at least one; at 0 nothing changes and nothing is written.
    void SpendLife(int n);
    // Lives back to the cap.
    void RestoreLifes();
    // Sets the lives as they stand (a test, a restored backup); the cap is not applied here.
    void SetLifes(int n);
    void SetGems(int n);
    void AddGems(int n);
    // Takes n gems; callers compare the balance with the price first.
    void SpendGems(int n);

    // The countdown to the next life and the leaving moment, kept in memory until a save.
    void SetRestLifeTimer(float seconds) { restLifeTimer_ = seconds; }
    void SetDateOfExit(std::string dateText) { dateOfExit_ = std::move(dateText); }

    // The save when the application goes to the background: everything, the leaving moment now.
    void SaveOnPause();
    // The save when the profile component goes (a scene change, shutdown). With `leaving` the
    // leaving moment becomes now; otherwise the stored one stays (the game scene keeps the moment
    // the map was left, so the time spent playing is credited too).
    void SaveOnDisable(bool leaving);

private:
    void storeLifes();
    void storeGems();

    engine::PreferenceStore& store_;
    int lifes_ = 0;
    int capOfLife_ = 5;
    int gems_ = 0;
    float restLifeTimer_ = 0;
    std::string dateOfExit_;
};

}  // namespace player
