#include "map/PrefsMapProgressManager.h"

#include "engine/Engine.h"
#include "engine/PreferenceStore.h"
#include "flow/GameEvent.h"
#include "player/SavedValues.h"

namespace map {

namespace {
engine::PreferenceStore& prefs() { return engine::engine().prefs(); }
}  // namespace

// The win sequence writes the same key; both go through the one formatting.
std::string PrefsMapProgressManager::GetLevelKey(int level) { return flow::starsKey(level); }

int PrefsMapProgressManager::LoadLevelStarsCount(int level) { return player::savedStars(prefs(), level); }

void PrefsMapProgressManager::SaveLevelStarsCount(int level, int stars) {
    prefs().setInt(GetLevelKey(level), stars);
    prefs().flush();
}

void PrefsMapProgressManager::ClearLevelProgress(int level) {
    prefs().deleteKey(GetLevelKey(level));
    prefs().flush();
}

}  // namespace map
