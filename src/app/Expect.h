#pragma once
// The `expect` command: a dotted path into the snapshot compared with a written value.

#include <optional>
#include <string>
#include <string_view>

#include "engine/Snapshot.h"

namespace app {

// "target.count", "balls.length", "balls.0.color"; `length` is the size of an array or string.
std::optional<engine::Json> lookupPath(const engine::Json& root, std::string_view path);

// A written value: a number, true/false/null, or text (quotes already removed by the parser).
engine::Json parseExpectedValue(const std::string& text);

// True when `actual OP expected` holds. Numbers compare as numbers, text as text; ordering
// between other kinds is false.
bool compareValues(const engine::Json& actual, std::string_view op, const engine::Json& expected);

}  // namespace app
