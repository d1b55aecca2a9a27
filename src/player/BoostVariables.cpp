#include "player/BoostVariables.h"

namespace player {

void BoostVariables::ResetBoosts() {
    AimBoost = false;
    ExtraSwitchBallsBoost = false;
}

}  // namespace player
