/*
 * Reads stored numbers and forces them into a range. savedInt and savedFloat share one helper that
 * works in double, which picks the stored value, the nearest bound or the default and logs what it
 * replaced. The level functions build a key and hand it to savedInt.
 */
#include "player/SavedValues.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"

namespace player {

namespace {

std::string shown(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

double saved(const engine::PreferenceStore& prefs, std::string_view key, double def, double lowest, double highest) {
    const std::optional<double> value = prefs.getNumber(key);
    if (!value) {
        // A key that was never stored is normal, so it yields the default silently; the warning is
        // for a stored value that cannot be read.
        if (prefs.hasKey(key))
            engine::Log::warning("saved \"" + std::string(key) + "\" is not a number; using " + shown(def));
        return def;
    }
    // NaN compares false with both bounds, so without this check it would pass the range test and
    // reach the cast to int.
    if (std::isnan(*value)) {
        engine::Log::warning("saved \"" + std::string(key) + "\" is not a number; using " + shown(def));
        return def;
    }
    if (*value < lowest || *value > highest) {
        const double fixed = *value < lowest ? lowest : highest;
        engine::Log::warning("saved \"" + std::string(key) + "\" is " + shown(*value) + ", outside " + shown(lowest) +
                             " to " + shown(highest) + "; using " + shown(fixed));
        return fixed;
    }
    return *value;
}

}  // namespace

int savedInt(const engine::PreferenceStore& prefs, std::string_view key, int def, int lowest, int highest) {
    // Whole numbers: a stored 2.7 counts as 2.
    return static_cast<int>(std::trunc(saved(prefs, key, def, lowest, highest)));
}

float savedFloat(const engine::PreferenceStore& prefs, std::string_view key, float def, float lowest, float highest) {
    return static_cast<float>(saved(prefs, key, def, lowest, highest));
}

std::string starsKey(int level) {
    char digits[16];
    // Level 7 gives "007" and level 1000 gives "1000": the width is a minimum, and 16 bytes hold
    // every int.
    std::snprintf(digits, sizeof digits, "%03d", level);
    return std::string("Level.") + digits + ".StarsCount";
}

std::string scoreKey(int level) { return std::string("Score") + std::to_string(level); }

int savedStars(const engine::PreferenceStore& prefs, int level) { return savedInt(prefs, starsKey(level), 0, 0, 3); }

int savedScore(const engine::PreferenceStore& prefs, int level) {
    return savedInt(prefs, scoreKey(level), 0, 0, INT_MAX);
}

}  // namespace player
