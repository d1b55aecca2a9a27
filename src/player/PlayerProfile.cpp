/*
 * Keeps lives, gems, the countdown and the leaving moment in memory and copies them to the
 * preference store. Load fills all four, while StartFresh sets lives and gems alone. Later changes
 * to lives or gems end in storeLifes or storeGems, which write and flush at once; the countdown
 * and leaving moment wait for SaveOnPause or SaveOnDisable. The cap is not stored here, so it has
 * to be set before StartFresh or RestoreLifes copies it into the lives.
 */
#include "player/PlayerProfile.h"

#include <algorithm>
#include <memory>

#include "engine/Engine.h"
#include "engine/PreferenceStore.h"
#include "player/DateText.h"
#include "player/SavedValues.h"

namespace player {

PlayerProfile& PlayerProfile::current() {
    engine::Engine& running = engine::engine();
    return running.registry().ownOnce<PlayerProfile>(
        [&running] { return std::make_unique<PlayerProfile>(running.prefs()); });
}

void PlayerProfile::Load(float refillPeriodSeconds) {
    // The max keeps the upper bound from falling below the lower one when the period is negative.
    // With a period of 1800, a stored 5000 comes back as 1800.
    restLifeTimer_ = savedFloat(store_, "RestLifeTimer", 0, 0, std::max(0.0f, refillPeriodSeconds));
    dateOfExit_ = store_.getString("DateOfExit");
    gems_ = savedInt(store_, "Gems", 0, 0, kMostGems);
    lifes_ = savedInt(store_, "Lifes", 0, 0, kMostGems);
}

void PlayerProfile::StartFresh(int firstGems) {
    lifes_ = capOfLife_;
    gems_ = firstGems;
    store_.setInt("Gems", gems_);
    store_.setInt("Lifes", lifes_);
}

int PlayerProfile::GetLife() {
    if (lifes_ > capOfLife_) {
        lifes_ = capOfLife_;
        storeLifes();
    }
    return lifes_;
}

void PlayerProfile::AddLife(int n) {
    // With a cap of 5, 4 lives plus 3 gives 5; lives already above the cap are lowered to it too.
    lifes_ = std::min(lifes_ + n, capOfLife_);
    storeLifes();
}

void PlayerProfile::SpendLife(int n) {
    if (lifes_ < 1) return;
    lifes_ -= n;
    storeLifes();
}

void PlayerProfile::RestoreLifes() {
    lifes_ = capOfLife_;
    storeLifes();
}

void PlayerProfile::SetLifes(int n) {
    lifes_ = n;
    storeLifes();
}

void PlayerProfile::SetGems(int n) {
    gems_ = n;
    storeGems();
}

void PlayerProfile::AddGems(int n) {
    gems_ += n;
    storeGems();
}

void PlayerProfile::SpendGems(int n) {
    gems_ -= n;
    storeGems();
}

void PlayerProfile::SaveOnPause() {
    if (restLifeTimer_ > 0) store_.setFloat("RestLifeTimer", restLifeTimer_);
    store_.setInt("Lifes", lifes_);
    dateOfExit_ = nowDateText();
    store_.setString("DateOfExit", dateOfExit_);
    store_.setInt("Gems", gems_);
    store_.flush();
}

void PlayerProfile::SaveOnDisable(bool leaving) {
    store_.setFloat("RestLifeTimer", restLifeTimer_);
    store_.setInt("Lifes", lifes_);
    if (leaving) {
        dateOfExit_ = nowDateText();
        store_.setString("DateOfExit", dateOfExit_);
    }
    store_.setInt("Gems", gems_);
    store_.flush();
}

void PlayerProfile::storeLifes() {
    store_.setInt("Lifes", lifes_);
    store_.flush();
}

void PlayerProfile::storeGems() {
    store_.setInt("Gems", gems_);
    store_.flush();
}

}  // namespace player
