#include "social/NetworkManager.h"

#include "engine/Engine.h"
#include "engine/PreferenceStore.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "map/LevelsMap.h"

namespace social {

void NetworkManager::awake() {
    if (THIS && THIS != this) {
        world().destroy(&gameObject());
        return;
    }
    THIS = this;
    world().keepAcrossLoads(&gameObject());
}

void NetworkManager::onDestroy() {
    if (THIS == this) THIS = nullptr;
}

NetworkManager& NetworkManager::Ensure(engine::World& world) {
    if (THIS) return *THIS;
    return *world.createObject(kObjectName)->addComponent<NetworkManager>();
}

void NetworkManager::setIsLoggedIn(bool value) {
    isLoggedIn_ = value;
    NetworkEvent& event = value ? OnLoginEvent : OnLogoutEvent;
    if (event.hasSubscribers()) event.raise();
}

void NetworkManager::setUserID(const std::string& value) {
    engine::PreferenceStore& prefs = engine::engine().prefs();
    const std::string stored = prefs.getString("UserID", "");
    if (value != stored && !stored.empty() && userID_ && !userID_->empty()) {
        prefs.deleteAll();
        if (map::LevelsMap::_instance()) map::LevelsMap::_instance()->Reset();
    }
    userID_ = value;
    prefs.setString("UserID", value);
    prefs.flush();
}

// Without a login backend these have nobody to tell; they do nothing and never fail.
void NetworkManager::LoginWithFB(const std::string& accessToken) {
    if (loginManger) loginManger->LoginWithFB(accessToken, titleId);
}

void NetworkManager::UpdateName(const std::string& userName) {
    if (loginManger) loginManger->UpdateName(userName);
}

bool NetworkManager::IsYou(const std::string& playFabId) { return loginManger && loginManger->IsYou(playFabId); }

void NetworkManager::PlayerPictureLoaded() {
    if (OnPlayerPictureLoaded.hasSubscribers()) OnPlayerPictureLoaded.raise();
}

void NetworkManager::FriendsOnMapLoaded() {
    if (!engine::Engine::exists() || engine::engine().world().sceneName() != "map") return;
    if (OnFriendsOnMapLoaded.hasSubscribers()) OnFriendsOnMapLoaded.raise();
}

}  // namespace social
