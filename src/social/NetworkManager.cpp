/*
 * Keeps the login state and passes social events to their subscribers. The component holds only
 * the logged-in flag and titleId; events, ids and the backend pointer live in one SocialRun in the
 * engine's registry, so subscriptions outlast a destroyed component. The static accessors reach
 * that record through run(), which needs a living engine. Calls for the login backend are
 * forwarded when one is set.
 */
#include "social/NetworkManager.h"

#include "engine/Engine.h"
#include "engine/PreferenceStore.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "map/LevelsMap.h"

namespace social {

namespace {

// What the facade keeps for the whole run: its events and the login's values.
struct SocialRun {
    NetworkEvent OnLoginEvent;
    NetworkEvent OnLogoutEvent;
    NetworkEvent OnPlayerPictureLoaded;
    NetworkEvent OnFriendsOnMapLoaded;
    NetworkEvent OnLevelLeadboardLoaded;
    std::shared_ptr<ILoginManager> loginManger;
    std::optional<std::string> facebookUserID;
    std::vector<LeadboardPlayerData> leadboardList;
    std::optional<std::string> userID;
};

SocialRun& run() {
    return engine::engine().registry().ownOnce<SocialRun>([] { return std::make_unique<SocialRun>(); });
}

}  // namespace

NetworkEvent& NetworkManager::OnLoginEvent() { return run().OnLoginEvent; }
NetworkEvent& NetworkManager::OnLogoutEvent() { return run().OnLogoutEvent; }
NetworkEvent& NetworkManager::OnPlayerPictureLoaded() { return run().OnPlayerPictureLoaded; }
NetworkEvent& NetworkManager::OnFriendsOnMapLoaded() { return run().OnFriendsOnMapLoaded; }
NetworkEvent& NetworkManager::OnLevelLeadboardLoaded() { return run().OnLevelLeadboardLoaded; }
std::shared_ptr<ILoginManager>& NetworkManager::loginManger() { return run().loginManger; }
std::optional<std::string>& NetworkManager::facebookUserID() { return run().facebookUserID; }
std::vector<LeadboardPlayerData>& NetworkManager::leadboardList() { return run().leadboardList; }
std::string NetworkManager::UserID() { return run().userID.value_or(""); }
// Clears only the value in memory; the "UserID" preference stays. The next setUserID therefore
// finds no current id and erases nothing.
void NetworkManager::forgetUserID() { run().userID.reset(); }

void NetworkManager::awake() {
    // A scene may bring its own copy while a kept one exists; the newcomer destroys its object and
    // the registered one stays.
    if (THIS() && THIS() != this) {
        world().destroy(&gameObject());
        return;
    }
    world().engine().registry().set<NetworkManager>(this);
    world().keepAcrossLoads(&gameObject());
}

void NetworkManager::onDestroy() { world().engine().registry().clear<NetworkManager>(this); }

NetworkManager& NetworkManager::Ensure(engine::World& world) {
    if (NetworkManager* facade = THIS()) return *facade;
    return *world.createObject(kObjectName)->addComponent<NetworkManager>();
}

void NetworkManager::setIsLoggedIn(bool value) {
    // Set before the event, so subscribers that ask IsLoggedIn see the new state. Setting the same
    // value again raises the event again.
    isLoggedIn_ = value;
    NetworkEvent& event = value ? OnLoginEvent() : OnLogoutEvent();
    if (event.hasSubscribers()) event.raise();
}

void NetworkManager::setUserID(const std::string& value) {
    engine::PreferenceStore& prefs = engine::engine().prefs();
    const std::string stored = prefs.getString("UserID", "");
    std::optional<std::string>& userID = run().userID;
    // Erases only when this run already had an id: with "A" stored and current, "B" wipes the
    // preferences and resets the map. Just after a start userID is unset, so "B" simply replaces
    // the stored "A".
    if (value != stored && !stored.empty() && userID && !userID->empty()) {
        prefs.deleteAll();
        if (map::LevelsMap::_instance()) map::LevelsMap::_instance()->Reset();
    }
    userID = value;
    // Must come after deleteAll, which would otherwise remove the new id too.
    prefs.setString("UserID", value);
    prefs.flush();
}

// Without a login backend these have nobody to tell; they do nothing and never fail.
void NetworkManager::LoginWithFB(const std::string& accessToken) {
    if (const auto& login = loginManger()) login->LoginWithFB(accessToken, titleId);
}

void NetworkManager::UpdateName(const std::string& userName) {
    if (const auto& login = loginManger()) login->UpdateName(userName);
}

bool NetworkManager::IsYou(const std::string& playFabId) {
    const auto& login = loginManger();
    // With no backend the answer is false for every id.
    return login && login->IsYou(playFabId);
}

void NetworkManager::PlayerPictureLoaded() {
    // A late call after the engine has gone must stop here, since the event itself is reached
    // through the engine's registry.
    if (!engine::Engine::exists()) return;
    if (OnPlayerPictureLoaded().hasSubscribers()) OnPlayerPictureLoaded().raise();
}

void NetworkManager::FriendsOnMapLoaded() {
    if (!engine::Engine::exists() || engine::engine().world().sceneName() != "map") return;
    if (OnFriendsOnMapLoaded().hasSubscribers()) OnFriendsOnMapLoaded().raise();
}

}  // namespace social
