#pragma once
// Date text lives in util (the statistics, below the profile, write it too); the profile and the
// timers name it as their own.

#include "util/DateText.h"

namespace player {

using util::Clock;
using util::DateClock;
using util::formatDateText;
using util::kZeroDateText;
using util::nowDateText;
using util::parseDateText;

}  // namespace player
