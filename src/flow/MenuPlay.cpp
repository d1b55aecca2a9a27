/*
 * Shows the level stored under "OpenLevel" and its best stars. The preference is read on enabling
 * and again in ShowStars, so it must be set before the popup is activated and left alone until the
 * opening motion ends.
 */
#include "flow/MenuPlay.h"

#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PreferenceStore.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "field/LevelData.h"
#include "flow/GameEvent.h"
#include "player/SavedValues.h"

namespace flow {

int MenuPlay::storedStars() {
    const int level = engine::engine().prefs().getInt("OpenLevel", 0);
    return player::savedStars(engine::engine().prefs(), level);
}

void MenuPlay::onEnable() {
    for (auto& s : stars)
        if (s) s->setActive(false);
    const int level = engine::engine().prefs().getInt("OpenLevel", 0);
    if (auto* t = title.get()) t->setText("Level " + std::to_string(level));
    if (auto* g = goal.get()) g->setText(field::goalWording(field::LevelData::GetTargetOnLevel(level)));
}

void MenuPlay::ShowStars() {
    const int n = storedStars();
    // With 2 stars stored, slots 0 and 1 are switched on and slot 2 off.
    for (int i = 0; i < 3; ++i)
        if (auto* s = stars[static_cast<std::size_t>(i)].get()) s->setActive(i < n);
}

void MenuPlay::onDisable() {
    if (world().loadPending()) return;
    util::GameFlow::tell(StateEvent::MapAsked);
}

}  // namespace flow
