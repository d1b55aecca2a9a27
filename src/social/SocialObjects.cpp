/*
 * Connects the Facebook manager to the rest of the game. One function creates the object that
 * carries it and hands flow plain callbacks for the user name, login, logout and share; the other
 * registers a snapshot field built by a callback. These callbacks look the manager up at each call
 * instead of keeping a pointer, so they do nothing once it is gone.
 */
#include "social/SocialObjects.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Snapshot.h"
#include "engine/World.h"
#include "flow/AnimationManager.h"
#include "flow/Greetings.h"
#include "social/FacebookManager.h"
#include "social/FriendAvatar.h"
#include "social/NetworkManager.h"

namespace social {

void createSocialObjects(engine::World& world) {
    world.createObject(FacebookManager::kObjectName)->addComponent<FacebookManager>();
    // With no engine the source answers an empty name without asking the manager.
    flow::Greetings::setUserNameSource(
        [] { return engine::Engine::exists() ? FacebookManager::userName() : std::string(); });
    // The actions go by position: login, logout, share.
    flow::AnimationManager::setSocialActions({
        [] {
            if (FacebookManager::THIS()) FacebookManager::THIS()->CallFBLogin();
        },
        [] {
            if (FacebookManager::THIS()) FacebookManager::THIS()->CallFBLogout();
        },
        [] {
            if (FacebookManager::THIS()) FacebookManager::THIS()->Share();
        },
    });
}

void addSocialSnapshotFields(engine::Snapshot& snapshot) {
    snapshot.setField("social", []() -> std::optional<engine::Json> {
        FacebookManager* fb = FacebookManager::THIS();
        // No manager gives no value, rather than an object full of defaults.
        if (!fb) return std::nullopt;
        engine::Json j;
        j["loggedIn"] = fb->sdk().IsLoggedIn();
        j["facade"] = NetworkManager::THIS() ? (NetworkManager::THIS()->IsLoggedIn() ? "logged in" : "logged out") : "none";
        j["status"] = fb->Status();
        j["firstName"] = FacebookManager::userName();
        j["picture"] = !FacebookManager::profilePic().empty();
        j["shareWaitingForLogin"] = fb->sharesWaitingForLogin();
        engine::Json friends = engine::Json::array();
        for (const auto& f : FacebookManager::Friends()) {
            engine::Json e;
            e["level"] = f->level;
            e["picture"] = !f->picture.empty();
            // The avatar's object may be absent or lack the component; then shown is false and x
            // and y are left out.
            const FriendAvatar* a = f->avatar.get() ? f->avatar.get()->getComponent<FriendAvatar>() : nullptr;
            e["shown"] = a && a->showing();
            if (a) {
                e["x"] = a->gameObject().position().x;
                e["y"] = a->gameObject().position().y;
            }
            friends.push_back(e);
        }
        j["friends"] = friends;
        return j;
    });
}

}  // namespace social
