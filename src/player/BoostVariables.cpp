/*
 * Keeps one set of boost flags in the engine's registry and switches both off together on reset.
 */
#include "player/BoostVariables.h"

#include <memory>

#include "engine/Engine.h"

namespace player {

BoostVariables& BoostVariables::current() {
    return engine::engine().registry().ownOnce<BoostVariables>([] { return std::make_unique<BoostVariables>(); });
}

void BoostVariables::ResetBoosts() {
    AimBoost = false;
    ExtraSwitchBallsBoost = false;
}

}  // namespace player
