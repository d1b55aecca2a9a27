/*
 * Runs the level map: fills the buttons from the progress store, decides which are open, and moves
 * the character to a chosen one. A click comes in through OnLevelSelected, which tells the profile
 * and the listeners and then hands over to GoToLevel; that teleports or walks, and arrival ends in
 * RaiseLevelReached. Finished levels are saved through CompleteLevel. The lock rule reads the
 * store, while the moves read the IsLocked flag UpdateMapLevels left on the button, so a change in
 * the store needs that refresh before the moves follow it.
 */
#include "map/LevelsMap.h"

#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "field/mainscript.h"
#include "flow/GameEvent.h"
#include "map/MapCamera.h"
#include "map/MapLevel.h"
#include "map/PrefsMapProgressManager.h"
#include "map/WaypointsMover.h"
#include "player/InitScript.h"

namespace map {

namespace {

// The two map events of the run.
struct MapEvents {
    LevelsMap::LevelEvent LevelSelected;
    LevelsMap::LevelEvent LevelReached;
};

MapEvents& mapEvents() {
    return engine::engine().registry().ownOnce<MapEvents>([] { return std::make_unique<MapEvents>(); });
}

}  // namespace

LevelsMap::LevelEvent& LevelsMap::LevelSelected() { return mapEvents().LevelSelected; }
LevelsMap::LevelEvent& LevelsMap::LevelReached() { return mapEvents().LevelReached; }

void LevelsMap::awake() {
    engine::engine().registry().set<LevelsMap>(this);
    // The profile below finds the level buttons through this (it cannot include the map).
    engine::engine().registry().own(std::make_unique<player::MapLevelButtons>(player::MapLevelButtons{
        [](engine::World& w) {
            // Gathered anew on each call, so the profile gets the locks as the latest
            // UpdateMapLevels left them.
            std::vector<player::MapLevelButton> buttons;
            for (const MapLevel* level : w.findObjectsOfType<MapLevel>()) buttons.push_back({level->Number, level->IsLocked});
            return buttons;
        }}));
}

void LevelsMap::onEnable() {
    if (IsGenerated) Reset();
}

void LevelsMap::onDestroy() { engine::engine().registry().clear<LevelsMap>(this); }

IMapProgressManager& LevelsMap::progress() {
    return engine::engine().registry().ownOnce<IMapProgressManager>(
        [] { return std::unique_ptr<IMapProgressManager>(std::make_unique<PrefsMapProgressManager>()); });
}

void LevelsMap::OverrideMapProgressManager(std::unique_ptr<IMapProgressManager> manager) {
    engine::Registry& registry = engine::engine().registry();
    if (manager) registry.own<IMapProgressManager>(std::move(manager));
    else registry.set<IMapProgressManager>(nullptr);
}

// Searches the scene again on every call and returns the member itself, so a loop over the result
// must not call GetLevel or anything else that refills the list. Buttons with equal numbers keep
// the order the search gave them.
std::vector<MapLevel*>& LevelsMap::GetMapLevels() {
    MapLevels = world().findObjectsOfType<MapLevel>();
    std::stable_sort(MapLevels.begin(), MapLevels.end(),
                     [](const MapLevel* a, const MapLevel* b) { return a->Number < b->Number; });
    return MapLevels;
}

void LevelsMap::UpdateMapLevels() {
    for (MapLevel* level : GetMapLevels()) level->UpdateState(progress().LoadLevelStarsCount(level->Number), IsLevelLocked(level->Number));
}

// The order matters: the character's place is chosen from the IsLocked flags just refreshed, and
// the camera then goes to where the character was put.
void LevelsMap::Reset() {
    UpdateMapLevels();
    PlaceCharacterToLastUnlockedLevel();
    SetCameraToCharacter();
}

// Returns nullptr for an unknown number and for a shared one: with two buttons numbered 7,
// GetLevel(7) finds neither.
MapLevel* LevelsMap::GetLevel(int level) {
    MapLevel* found = nullptr;
    for (MapLevel* m : GetMapLevels()) {
        if (m->Number != level) continue;
        if (found) return nullptr;  // the number must name one button
        found = m;
    }
    return found;
}

int LevelsMap::GetLastestReachedLevel() {
    if (flow::GameEvent::GameStatus() == flow::GameState::Map) {
        // Stays 0 when no button is open.
        int highest = 0;
        for (MapLevel* m : GetMapLevels())
            if (!m->IsLocked) highest = std::max(highest, m->Number);
        return highest;
    }
    return field::mainscript::Instance() ? field::mainscript::Instance()->currentLevel : 0;
}

// Levels up to 1 are open without asking the store; level 5 is locked while level 4 has 0 stars.
bool LevelsMap::IsLevelLocked(int level) { return level >= 2 && progress().LoadLevelStarsCount(level - 1) == 0; }

void LevelsMap::OnLevelSelected(int level) {
    // The profile takes an open level (the map calls down to it: the profile cannot listen up) and
    // the listeners hear of it; a map that asks for a confirmation first leaves the character where
    // it is, otherwise it goes to the level.
    if (!IsLevelLocked(level)) {
        if (player::InitScript* profile = player::InitScript::Instance(); profile && profile->isActiveAndEnabled())
            profile->OnLevelClicked(level);
        if (LevelSelected().listenerCount() > 0) LevelSelected().invoke(_instance(), {level});
    }
    if (GetIsConfirmationEnabled()) return;
    // A locked level gets this far too; the teleport or the walk then refuses it with a log line.
    GoToLevel(level);
}

void LevelsMap::GoToLevel(int level) {
    if (!_instance()) return;
    switch (_instance()->translationType) {
        case TranslationType::Teleportation: _instance()->TeleportToLevelInternal(level, false); break;
        case TranslationType::Walk: _instance()->WalkToLevelInternal(level); break;
    }
}

// A quiet teleport places the character without loading the level's scene or raising LevelReached,
// which is what a map being reset needs.
void LevelsMap::TeleportToLevelInternal(int level, bool isQuietly) {
    MapLevel* target = GetLevel(level);
    if (!target) return;
    if (target->IsLocked) {
        engine::Log::info("Can't jump to locked level number " + std::to_string(level) + ".");
        return;
    }
    if (WaypointsMover* mover = waypointsMover.get(); mover && target->PathPivot) {
        const engine::Vec3 at = target->PathPivot->position();
        // The mover keeps its own z, so its depth in the scene does not change with the button's
        // pivot.
        mover->gameObject().setPosition({at.x, at.y, mover->gameObject().position().z});
    }
    CharacterLevel = target;
    // Ends any pending arrival, so HomeLevel gives the level teleported to.
    ArrivingLevel = nullptr;
    if (!isQuietly) RaiseLevelReached(level);
}

void LevelsMap::WalkToLevelInternal(int level) {
    MapLevel* target = GetLevel(level);
    if (!target) return;
    if (target->IsLocked) {
        engine::Log::info("Can't go to locked level number " + std::to_string(level) + ".");
        return;
    }
    WaypointsMover* mover = waypointsMover.get();
    MapLevel* from = CharacterLevel.get();
    // A walk needs a mover and a starting button; without either the character is placed at once,
    // and the arrival is still announced.
    if (!mover || !from) {
        TeleportToLevelInternal(level, false);
        return;
    }
    // The callback runs on arrival, when the button may be gone, so it holds a handle rather than
    // the raw pointer. CharacterLevel names the starting button until then.
    engine::Handle<MapLevel> to(target);
    ArrivingLevel = to;
    mover->Move(from->PathPivot.get(), target->PathPivot.get(), [this, level, to] {
        RaiseLevelReached(level);
        CharacterLevel = to;
        // Another choice during the walk may have set a new destination, which this arrival must
        // not erase.
        if (ArrivingLevel.get() == to.get()) ArrivingLevel = nullptr;
    });
}

// A level with a SceneName asks for that scene before the listeners hear of the arrival; an empty
// name loads nothing, and the listeners are still told.
void LevelsMap::RaiseLevelReached(int level) {
    if (MapLevel* target = GetLevel(level); target && !target->SceneName.empty()) world().loadScene(target->SceneName);
    if (LevelReached().listenerCount() > 0) LevelReached().invoke(this, {level});
}

void LevelsMap::PlaceCharacterToLastUnlockedLevel() {
    int highest = 0;
    for (MapLevel* m : GetMapLevels())
        if (!m->IsLocked) highest = std::max(highest, m->Number);
    if (highest > 0) TeleportToLevelInternal(highest, true);
}

void LevelsMap::SetCameraToCharacter() {
    MapCamera* camera = mapCamera.get();
    WaypointsMover* mover = waypointsMover.get();
    if (camera && mover) camera->SetPosition(mover->gameObject().position().xy());
}

void LevelsMap::CompleteLevel(int level) { CompleteLevel(level, 1); }

void LevelsMap::CompleteLevel(int level, int stars) {
    if (IsLevelLocked(level)) {
        engine::Log::info("Can't complete locked level " + std::to_string(level) + ".");
        return;
    }
    if (stars < 1 || stars > 3) {
        engine::Log::info("Can't complete level " + std::to_string(level) + ". Invalid stars count " +
                          std::to_string(stars) + ".");
        return;
    }
    // A worse replay cannot lower the record: with 3 stars stored, finishing with 1 saves 3 again.
    progress().SaveLevelStarsCount(level, std::max(progress().LoadLevelStarsCount(level), stars));
    // All buttons are refreshed, not just this one, because stars on level 4 also open level 5.
    // Without a map the stars are still saved.
    if (_instance()) _instance()->UpdateMapLevels();
}

void LevelsMap::ClearAllProgress() {
    if (!_instance()) return;
    // Goes by the scene's buttons, so a level without one keeps its stars. Reset follows because
    // the character may be standing at a level that is now locked.
    for (MapLevel* m : _instance()->GetMapLevels()) progress().ClearLevelProgress(m->Number);
    _instance()->Reset();
}

bool LevelsMap::IsStarsEnabled() { return _instance() && _instance()->StarsEnabled; }
bool LevelsMap::GetIsClickEnabled() { return _instance() && _instance()->IsClickEnabled; }
bool LevelsMap::GetIsConfirmationEnabled() { return _instance() && _instance()->IsConfirmationEnabled; }

}  // namespace map
