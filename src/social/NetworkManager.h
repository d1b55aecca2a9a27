#pragma once
// The game's social facade: the login state and the social events the views subscribe to. One
// per run (THIS(), in the engine's registry), on an object kept across scene changes; the logout
// removes that object and the next scene that holds one supplies the next instance. The events and
// the login's values belong to the run: they are kept in the registry too, outlive the object and
// go with the engine.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "social/ILoginManager.h"
#include "social/LeadboardPlayerData.h"
#include "social/NetworkEvent.h"

namespace social {

class NetworkManager : public engine::Component {
public:
    static constexpr const char* kObjectName = "NetworkManager";

    static NetworkEvent& OnLoginEvent();
    static NetworkEvent& OnLogoutEvent();
    static NetworkEvent& OnPlayerPictureLoaded();
    static NetworkEvent& OnFriendsOnMapLoaded();
    static NetworkEvent& OnLevelLeadboardLoaded();

    // The facade of the run, or nullptr.
    static NetworkManager* THIS() { return engine::registered<NetworkManager>(); }
    static std::shared_ptr<ILoginManager>& loginManger();
    static std::optional<std::string>& facebookUserID();
    static std::vector<LeadboardPlayerData>& leadboardList();

    std::string titleId = "glimmer-pop";

    bool IsLoggedIn() const { return isLoggedIn_; }
    void setIsLoggedIn(bool value);

    // The game's user id; writing it is the account switch: another player's id than the stored
    // one erases the stored progress first.
    static std::string UserID();
    static void setUserID(const std::string& value);
    // Back to no id, as at the start of the run (tests run many sessions in one).
    static void forgetUserID();

    void LoginWithFB(const std::string& accessToken);
    void UpdateName(const std::string& userName);
    bool IsYou(const std::string& playFabId);

    static void PlayerPictureLoaded();
    static void FriendsOnMapLoaded();
    static void LevelLeadboardLoaded() {}

    // The facade of the running game, made on an object kept across loads when there is none.
    static NetworkManager& Ensure(engine::World& world);

protected:
    void awake() override;
    void onDestroy() override;

private:
    bool isLoggedIn_ = false;
};

}  // namespace social
