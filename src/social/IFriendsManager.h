#pragma once
// The game backend's friends: who they are, where they stand on the map, a level's leaderboard.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "social/LeadboardPlayerData.h"

namespace social {

class IFriendsManager {
public:
    virtual ~IFriendsManager() = default;
    virtual void GetFriends(std::function<void(const std::map<std::string, std::string>&)> callback) = 0;
    virtual void PlaceFriendsPositionsOnMap(std::function<void(const std::map<std::string, int>&)> callback) = 0;
    virtual void GetLeadboardOnLevel(int LevelNumber, std::function<void(const std::vector<LeadboardPlayerData>&)> callback) = 0;
    virtual void Logout() = 0;
};

}  // namespace social
