#pragma once
// The two boosts that last a whole level: set when the boost is obtained (on the map's level-start
// popup or in play) and cleared when the level ends, won or lost. The colour-ball boost is not
// here: it lives on the launcher ball it was given to. One set per run, owned by the engine's
// registry, so it lasts across the scene change from the map to the level.

namespace player {

class BoostVariables {
public:
    // The boosts of the running engine, made (both off) the first time they are asked for.
    static BoostVariables& current();

    // The aim line runs long and the catapult shows its aim-boost effect.
    bool AimBoost = false;
    // The launcher keeps a third waiting ball in "boxFirst".
    bool ExtraSwitchBallsBoost = false;

    void ResetBoosts();
};

}  // namespace player
