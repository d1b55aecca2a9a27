#pragma once
// The two boosts that last a whole level: set when the boost is obtained (on the map's level-start
// popup or in play) and cleared when the level ends, won or lost. The colour-ball boost is not
// here: it lives on the launcher ball it was given to.

namespace player {

class BoostVariables {
public:
    // The aim line runs long and the catapult shows its aim-boost effect.
    static inline bool AimBoost = false;
    // The launcher keeps a third waiting ball in "boxFirst".
    static inline bool ExtraSwitchBallsBoost = false;

    static void ResetBoosts();
};

}  // namespace player
