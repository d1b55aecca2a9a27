#pragma once
// One entry of a level's leaderboard.

#include <memory>
#include <string>

#include "social/FriendData.h"

namespace social {

struct LeadboardPlayerData {
    std::string Name;
    std::string userID;
    int position = 0;
    int score = 0;
    std::string picture;
    std::shared_ptr<FriendData> friendData;
};

}  // namespace social
