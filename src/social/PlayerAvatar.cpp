/*
 * Keeps the avatar image hidden until a picture is there, listening for its arrival only while
 * enabled.
 */
#include "social/PlayerAvatar.h"

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "social/FacebookManager.h"
#include "social/NetworkManager.h"

namespace social {

void PlayerAvatar::onEnable() {
    if (engine::Image* i = image.get()) i->gameObject().setActive(false);
    subscription_ = NetworkManager::OnPlayerPictureLoaded().subscribe([this] { ShowPicture(); });
    // The picture may have arrived before this subscription, and that event is not repeated for
    // late subscribers, so it is shown directly.
    if (!FacebookManager::profilePic().empty()) ShowPicture();
}

void PlayerAvatar::onDisable() {
    NetworkManager::OnPlayerPictureLoaded().unsubscribe(subscription_);
    if (engine::Image* i = image.get()) i->gameObject().setActive(false);
}

void PlayerAvatar::ShowPicture() {
    engine::Image* i = image.get();
    if (!i) return;
    i->setArt(FacebookManager::profilePic());
    i->gameObject().setActive(true);
}

}  // namespace social
