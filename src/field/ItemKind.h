#pragma once
// The item-kind record and table live in util (below the profile, whose settings hold the table).
#include "util/ItemKind.h"
