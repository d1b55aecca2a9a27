#pragma once
// The profile's values read back from the preference store, each brought into its valid range. A
// damaged or edited store may hold anything: -5 lives, a life timer of 1e30, a star count stored
// as text. A number stored with another type than its key's is still read (so a star count saved
// as the text "3" keeps the next level open); a value out of range is logged and replaced by the
// nearest valid one, and one that is no number at all by the default. Nothing is written back:
// the game stores the value again the next time it changes it.

#include <string>
#include <string_view>

namespace engine {
class PreferenceStore;
}

namespace player {

int savedInt(const engine::PreferenceStore& prefs, std::string_view key, int def, int lowest, int highest);
float savedFloat(const engine::PreferenceStore& prefs, std::string_view key, float def, float lowest, float highest);

// Preference keys of a level's best result: "Level.007.StarsCount" (three digits at least) and
// "Score7".
std::string starsKey(int level);
std::string scoreKey(int level);

// The best stars of a level, 0 to 3, and its best score, 0 or more.
int savedStars(const engine::PreferenceStore& prefs, int level);
int savedScore(const engine::PreferenceStore& prefs, int level);

}  // namespace player
