#pragma once
// The game's social facade: the login state and the social events the views subscribe to. One
// per process (THIS), on an object kept across scene changes; the logout removes that object and
// the next scene that holds one supplies the next instance. The events and static values last for
// the whole process.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "social/ILoginManager.h"
#include "social/LeadboardPlayerData.h"
#include "social/NetworkEvent.h"

namespace social {

class NetworkManager : public engine::Component {
public:
    static constexpr const char* kObjectName = "NetworkManager";

    static inline NetworkEvent OnLoginEvent;
    static inline NetworkEvent OnLogoutEvent;
    static inline NetworkEvent OnPlayerPictureLoaded;
    static inline NetworkEvent OnFriendsOnMapLoaded;
    static inline NetworkEvent OnLevelLeadboardLoaded;

    static inline NetworkManager* THIS = nullptr;
    static inline std::shared_ptr<ILoginManager> loginManger;
    static inline std::optional<std::string> facebookUserID;
    static inline std::vector<LeadboardPlayerData> leadboardList;

    std::string titleId = "glimmer-pop";

    bool IsLoggedIn() const { return isLoggedIn_; }
    void setIsLoggedIn(bool value);

    // The game's user id; writing it is the account switch: another player's id than the stored
    // one erases the stored progress first.
    static std::string UserID() { return userID_.value_or(""); }
    static void setUserID(const std::string& value);
    // Back to no id, as at the start of the process (tests run many sessions in one).
    static void forgetUserID() { userID_.reset(); }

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
    static inline std::optional<std::string> userID_;
    bool isLoggedIn_ = false;
};

}  // namespace social
