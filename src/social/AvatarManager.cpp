/*
 * Gives each known friend an avatar object under this one. The component listens for loaded map
 * positions while it is enabled and walks the friends list each time they arrive.
 */
#include "social/AvatarManager.h"

#include "engine/GameObject.h"
#include "social/FacebookManager.h"
#include "social/FriendAvatar.h"
#include "social/NetworkManager.h"

namespace social {

void AvatarManager::onEnable() {
    subscription_ = NetworkManager::OnFriendsOnMapLoaded().subscribe([this] { CheckFriendsList(); });
}

void AvatarManager::onDisable() { NetworkManager::OnFriendsOnMapLoaded().unsubscribe(subscription_); }

void AvatarManager::CheckFriendsList() {
    const auto friends = FacebookManager::Friends();
    for (const auto& f : friends) CreateAvatar(f);
}

void AvatarManager::CreateAvatar(const std::shared_ptr<FriendData>& friendData) {
    if (!friendData) return;
    // A friend who already has an avatar object keeps it, so repeated walks add no duplicates and
    // just hand over the current data.
    if (!friendData->avatar.get()) {
        FriendAvatar* made = FriendAvatar::Create(world(), &gameObject());
        avatars.emplace_back(&made->gameObject());
        friendData->avatar = &made->gameObject();
    }
    if (auto* avatar = friendData->avatar.get()->getComponent<FriendAvatar>()) avatar->SetFriendData(friendData);
}

}  // namespace social
