#pragma once
// The player profile component: loads the player's profile (player/PlayerProfile.h, lives, gems and
// the life timer's saved values, one per run in the engine's registry) from the preference store,
// with a fresh profile on the very first launch. The component is the scene's way to the profile,
// and Instance() is the most recently created one still alive.
//
// The profile also turns a level chosen on the map into the level-start state, and saves the
// profile whenever the game may be left: when the application goes to the background, when the
// component is disabled (a scene change or shutdown). Every write that changes lives, gems, the
// chosen level or a setting is flushed at once.
//
// Preference keys of the profile (type, value read when absent):
//   "Lauched" int 0, "Lifes" int 0, "Gems" int 0, "RestLifeTimer" float 0, "DateOfExit" string "",
//   "Music" float 0, "Sound" int 0, "OpenLevel" int (1 for most readers). Date text is ISO 8601
//   local time (player/DateText.h).

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"

namespace player {

// A level button of the map as the profile sees it: its number and whether it is locked.
struct MapLevelButton {
    int number = 0;
    bool locked = true;
};

// How the profile finds the map's level buttons: the map lies above the profile, so the scene
// assembly (content) puts this in the running engine's registry.
struct MapLevelButtons {
    std::function<std::vector<MapLevelButton>(engine::World&)> find;
};

class InitScript : public engine::Component {
public:
    // The most recently created profile component still alive, or nullptr.
    static InitScript* Instance() { return engine::registered<InitScript>(); }

    float TotalTimeForRestLifeHours = 0;
    float TotalTimeForRestLifeMin = 15;
    float TotalTimeForRestLifeSec = 60;

    // The map's level buttons ascending by number (filled by GetMapLevels).
    std::vector<MapLevelButton> MapLevels;

    // The refill period in seconds: hours, minutes and seconds of the settings together.
    float RefillPeriodSeconds() const;

    // The profile's own operations (PlayerProfile), for the scene's objects that hold the component.
    int GetLife();
    void AddLife(int n);
    void SpendLife(int n);
    void RestoreLifes();
    void SetGems(int n);
    void AddGems(int n);
    // Plays the coins sound and takes n gems; callers compare the balance with the price first.
    void SpendGems(int n);

    // A level chosen on the map (the map's LevelSelected event, a level label's StartLevel; the map
    // calls down to the profile): stores "OpenLevel" and reports the choice to flow, which reads
    // the level's goal and sets the state PlayMenu. Nothing happens while the pointer is over the
    // user interface or while the play menu or a shop is showing.
    void OnLevelClicked(int level);
    // On the map, the highest open level button; elsewhere the level of the game in play.
    int GetLatestReachedLevel();
    // Fills MapLevels when empty.
    void GetMapLevels();

    // The saves on leaving, also callable directly.
    void SaveOnPause();
    void SaveOnDisable();

    // The menus whose showing blocks a level choice.
    static constexpr const char* kBlockingMenus[] = {"MenuPlay", "MenuCurrencyShop", "MenuLifeShop"};

protected:
    void awake() override;
    void onDisable() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;
    void onApplicationFocus(bool focused) override;
    void onApplicationQuit() override;

private:
    void ForgetAMissingLevel();
};

}  // namespace player
