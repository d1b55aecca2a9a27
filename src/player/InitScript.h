#pragma once
// The player profile: lives and gems, kept in the preference store, with a fresh profile on the
// very first launch. The values are process-wide; the component is the scene's way to them, and
// Instance is the most recently created one.
//
// This holds what the field and the game state use: the profile's creation (the settings object,
// the first-launch values, the sound volumes) and giving lives. Spending lives and gems, the map's
// level choice and the saves when leaving come with the player's economy.

#include <string>

#include "engine/Component.h"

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

    // Lives, lowered to the cap (and stored) when above it.
    int GetLife();
    // Adds n lives up to the cap; stores and flushes.
    void AddLife(int n);

protected:
    void awake() override;
    void onDestroy() override;
};

}  // namespace player
