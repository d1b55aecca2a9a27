#pragma once
// A friend known to the game (and the player as one of them): ids, the reached level, the
// downloaded picture (the name of a run-time picture, empty until it came) and the avatar object
// that stands for the friend on the map.

#include <string>

#include "engine/Handle.h"

namespace engine {
class GameObject;
}

namespace social {

struct FriendData {
    std::string userID;
    std::string FacebookID;
    std::string picture;
    int level = 0;
    engine::Handle<engine::GameObject> avatar;
};

}  // namespace social
