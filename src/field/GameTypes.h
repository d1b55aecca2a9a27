#pragma once
// The shared enumerations live in util (below the profile, whose settings use them).
#include "util/GameTypes.h"
