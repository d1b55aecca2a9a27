#pragma once
// A small game backend for the friends' interfaces on the social endpoint itself: each player's
// reached level is stored there ("/glimmer/levels"), and the friends' levels are read back
// ("/glimmer/levels/friends"), so friends can stand beside their levels on the map. It keeps no
// scores: a level's leaderboard answers an empty list.

#include "social/GraphSocialSdk.h"
#include "social/IFriendsManager.h"

namespace social {

class FriendsLevelsBackend : public IFriendsManager {
public:
    explicit FriendsLevelsBackend(GraphSocialSdk& sdk) : sdk_(sdk) {}

    void SetPlayerLevel(int level);
    void GetFriends(std::function<void(const std::map<std::string, std::string>&)> callback) override;
    void PlaceFriendsPositionsOnMap(std::function<void(const std::map<std::string, int>&)> callback) override;
    void GetLeadboardOnLevel(int LevelNumber,
                             std::function<void(const std::vector<LeadboardPlayerData>&)> callback) override;
    void Logout() override {}

private:
    GraphSocialSdk& sdk_;
};

}  // namespace social
