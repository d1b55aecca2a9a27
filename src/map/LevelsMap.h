#pragma once
// The level map of the scene "map": its level buttons (MapLevel) with stars and locks from the
// progress store, the lock rule, the player's character standing at or walking to a level, and the
// two map events. One per map scene (_instance(), the map in the engine's registry); the static
// operations act on it. The events and the progress store are the run's, kept in the registry too,
// so a listener given an owner is dropped when its owner goes and a new engine starts with none.

#include <memory>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Handle.h"
#include "map/IMapProgressManager.h"

namespace map {

class MapCamera;
class MapLevel;
class WaypointsMover;

// The level an event is about.
struct LevelReachedEventArgs {
    int Number = 0;
};

enum class TranslationType { Teleportation = 0, Walk = 1 };
enum class StarsType { Separated = 0, Solid = 1 };

class LevelsMap : public engine::Component {
public:
    using LevelEvent = engine::UiEvent<LevelsMap*, LevelReachedEventArgs>;

    // The map of the scene, or nullptr outside the map scene.
    static LevelsMap* _instance() { return engine::registered<LevelsMap>(); }

    bool IsGenerated = false;
    int Count = 10;
    engine::Handle<WaypointsMover> waypointsMover;
    engine::Handle<MapLevel> CharacterLevel;
    // The level the character is on its way to (or about to set off for), while it walks.
    engine::Handle<MapLevel> ArrivingLevel;
    TranslationType translationType = TranslationType::Walk;
    bool StarsEnabled = true;
    StarsType starsType = StarsType::Separated;
    bool ScrollingEnabled = true;
    engine::Handle<MapCamera> mapCamera;
    bool IsClickEnabled = true;
    bool IsConfirmationEnabled = false;
    std::vector<MapLevel*> MapLevels;

    // An open level was clicked.
    static LevelEvent& LevelSelected();
    // The character arrived at a level.
    static LevelEvent& LevelReached();

    // The level a player sees as theirs: where the character walks to, else where it stands. The
    // keyboard's focus starts there.
    MapLevel* HomeLevel() const { return ArrivingLevel ? ArrivingLevel.get() : CharacterLevel.get(); }

    // Every level button of the scene, ascending by number.
    std::vector<MapLevel*>& GetMapLevels();
    void UpdateMapLevels();
    // Stars and locks from the store, the character at the highest open level, the camera on it.
    void Reset();
    MapLevel* GetLevel(int level);
    // In the state Map the highest open button; otherwise the level of the game in play.
    int GetLastestReachedLevel();
    void PlaceCharacterToLastUnlockedLevel();
    void SetCameraToCharacter();

    static bool IsLevelLocked(int level);
    static void OnLevelSelected(int level);
    static void GoToLevel(int level);
    static void CompleteLevel(int level);
    static void CompleteLevel(int level, int stars);
    static void ClearAllProgress();
    // Replaces the progress store of the run (the preference store's by default).
    static void OverrideMapProgressManager(std::unique_ptr<IMapProgressManager> manager);
    // The progress store of the run, made the first time it is asked for.
    static IMapProgressManager& progress();
    static bool IsStarsEnabled();
    static bool GetIsClickEnabled();
    static bool GetIsConfirmationEnabled();

protected:
    void awake() override;
    void onEnable() override;
    void onDestroy() override;

private:
    void TeleportToLevelInternal(int level, bool isQuietly);
    void WalkToLevelInternal(int level);
    void RaiseLevelReached(int level);
};

}  // namespace map
