/*
 * Shows a level's lock and stars from the player's saved values when the component starts, and
 * hands a press on to the player's profile.
 */
#include "map/Level.h"

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PreferenceStore.h"
#include "engine/Text.h"
#include "flow/GameEvent.h"
#include "map/LevelsMap.h"
#include "player/InitScript.h"
#include "player/SavedValues.h"

namespace map {

void Level::start() { Refresh(); }

// Level 5 opens once the saved score of level 4 is above 0; until then its lock and label are left
// as they were.
void Level::Refresh() {
    engine::PreferenceStore& prefs = world().engine().prefs();
    if (player::savedScore(prefs, number - 1) > 0) {
        if (engine::GameObject* lock = lockimage.get()) lock->setActive(false);
        if (engine::Text* t = label.get()) t->setText(std::to_string(number));
    }
    const int stars = player::savedStars(prefs, number);
    for (int i = 1; i <= 3; ++i)
        if (engine::GameObject* star = gameObject().findChild("Star" + std::to_string(i))) star->setActive(i <= stars);
}

void Level::StartLevel() {
    if (player::InitScript* profile = player::InitScript::Instance()) profile->OnLevelClicked(number);
}

}  // namespace map
