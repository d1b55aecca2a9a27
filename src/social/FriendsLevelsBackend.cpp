/*
 * Stores the player's level and reads friends' names and levels through the SDK's authorised
 * calls. Each read turns the answer's "data" array into a map keyed by friend id. A failed call
 * still reaches the callback, with an empty map.
 */
#include "social/FriendsLevelsBackend.h"

#include "engine/Log.h"

namespace social {

void FriendsLevelsBackend::SetPlayerLevel(int level) {
    sdk_.Post("/glimmer/levels", {{"level", std::to_string(level)}}, [](const SocialResult& r) {
        if (!r.error.empty()) engine::Log::info("social: the reached level was not stored: " + r.error);
    });
}

// Entries without a text id are skipped, and a missing first_name gives an empty name.
void FriendsLevelsBackend::GetFriends(std::function<void(const std::map<std::string, std::string>&)> callback) {
    sdk_.API("me/friends?fields=first_name", [callback](const SocialResult& r) {
        std::map<std::string, std::string> names;
        if (r.error.empty() && r.resultDictionary.contains("data") && r.resultDictionary["data"].is_array())
            for (const auto& f : r.resultDictionary["data"])
                if (f.is_object() && f.contains("id") && f["id"].is_string())
                    names[f["id"].get<std::string>()] = f.value("first_name", std::string());
        if (callback) callback(names);
    });
}

// The level has to be a JSON integer: ids "7" with level 12 and "8" with level "3" give only 7 ->
// 12.
void FriendsLevelsBackend::PlaceFriendsPositionsOnMap(std::function<void(const std::map<std::string, int>&)> callback) {
    sdk_.API("/glimmer/levels/friends", [callback](const SocialResult& r) {
        std::map<std::string, int> levels;
        if (r.error.empty() && r.resultDictionary.contains("data") && r.resultDictionary["data"].is_array())
            for (const auto& f : r.resultDictionary["data"])
                if (f.is_object() && f.contains("id") && f["id"].is_string() && f.contains("level") &&
                    f["level"].is_number_integer())
                    levels[f["id"].get<std::string>()] = f["level"].get<int>();
        if (!r.error.empty()) engine::Log::info("social: friends' levels not read: " + r.error);
        if (callback) callback(levels);
    });
}

// Unlike the two reads above, this runs the callback before it returns.
void FriendsLevelsBackend::GetLeadboardOnLevel(int, std::function<void(const std::vector<LeadboardPlayerData>&)> callback) {
    if (callback) callback({});
}

}  // namespace social
