#pragma once
// The game state under the name the flow code reads it by (it lives in util, below every user).

#include "util/GameState.h"

namespace flow {

using util::GameState;
using util::gameStateFromName;
using util::gameStateName;
using util::kGameStateNames;

}  // namespace flow
