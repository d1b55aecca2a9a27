#pragma once
// The player profile: lives, gems and the life timer's saved values, kept in the preference store,
// with a fresh profile on the very first launch. The values are process-wide; the component is the
// scene's way to them, and Instance is the most recently created one.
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

#include <string>
#include <vector>

#include "engine/Component.h"

namespace map {
class LevelsMap;
class MapLevel;
struct LevelReachedEventArgs;
}  // namespace map

namespace player {

class InitScript : public engine::Component {
public:
    static inline InitScript* Instance = nullptr;
    static inline int Lifes = 0;
    static inline int CapOfLife = 5;
    static inline int Gems = 0;
    static inline float RestLifeTimer = 0;
    static inline std::string DateOfExit;

    float TotalTimeForRestLifeHours = 0;
    float TotalTimeForRestLifeMin = 15;
    float TotalTimeForRestLifeSec = 60;

    // The map's level buttons ascending by number (filled by GetMapLevels).
    std::vector<map::MapLevel*> MapLevels;

    // The refill period in seconds: hours, minutes and seconds of the settings together.
    float RefillPeriodSeconds() const;

    // Lives, lowered to the cap (and stored) when above it.
    int GetLife();
    // Adds n lives up to the cap; stores and flushes.
    void AddLife(int n);
    // Takes n lives when there is at least one; at 0 nothing changes and nothing is written.
    void SpendLife(int n);
    // Lives back to the cap.
    void RestoreLifes();
    void SetGems(int n);
    void AddGems(int n);
    // Plays the coins sound and takes n gems; callers compare the balance with the price first.
    void SpendGems(int n);

    // A level chosen on the map (the map's LevelSelected event, a level label's StartLevel): stores
    // "OpenLevel", reads the level's goal and sets the state PlayMenu. Nothing happens while the
    // pointer is over the user interface or while the play menu or a shop is showing.
    void OnLevelClicked(map::LevelsMap* sender, const map::LevelReachedEventArgs& e);
    // On the map, the highest open level button; elsewhere the level of the game in play.
    int GetLatestReachedLevel();
    // Fills MapLevels when empty.
    void GetMapLevels();

    // Gems (and lives read back) are kept below this, so adding to them never overflows.
    static constexpr int kMostGems = 1000000000;

    // The saves on leaving, also callable directly.
    void SaveOnPause();
    void SaveOnDisable();

    // The menus whose showing blocks a level choice.
    static constexpr const char* kBlockingMenus[] = {"MenuPlay", "MenuCurrencyShop", "MenuLifeShop"};

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;
    void onApplicationFocus(bool focused) override;
    void onApplicationQuit() override;

private:
    void ForgetAMissingLevel();

    int levelSelectedListener_ = 0;
};

}  // namespace player
