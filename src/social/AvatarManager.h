#pragma once
// Puts the friends' pictures on the level map: one avatar object per known friend, made once.
// It places them when it starts (a map loaded after the friends were read) and whenever the
// friends' map positions arrive.
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "social/FriendData.h"
#include "social/NetworkEvent.h"

namespace social {

class AvatarManager : public engine::Component {
public:
    std::vector<engine::Handle<engine::GameObject>> avatars;

    void CheckFriendsList();
    void CreateAvatar(const std::shared_ptr<FriendData>& friendData);

protected:
    void onEnable() override;
    void onDisable() override;
    void start() override { CheckFriendsList(); }

private:
    NetworkEvent::Id subscription_ = 0;
};

}  // namespace social
