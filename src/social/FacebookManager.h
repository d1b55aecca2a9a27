#pragma once
// The one component that talks to the social SDK (THIS(), in the engine's registry, on an object
// kept across scene changes): it initialises the SDK, logs in and out, shares the game's link, and reads the
// player's first name and picture and the friends' pictures. A successful login is reported to
// the statistics server and to the social facade (NetworkManager), which the views listen to.
//
// Neither the log nor `LastResponse` ever holds an access token or a login answer as it came: a
// login answer is summarised with its secrets masked (summarizeLoginResult).

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Handle.h"
#include "social/FriendData.h"
#include "social/NetworkEvent.h"
#include "social/SocialSdk.h"

namespace engine {
class GameObject;
}

namespace social {

class FriendsLevelsBackend;

class FacebookManager : public engine::Component {
public:
    static constexpr const char* kObjectName = "FacebookManager";
    static constexpr const char* kPlayerPicture = "social/player";

    // The component of the run, or nullptr.
    static FacebookManager* THIS() { return engine::registered<FacebookManager>(); }
    // The login's values, kept for the whole run in the engine's registry.
    static std::string& userID();
    static std::string& userName();
    // The run-time picture of the player (see engine::RuntimePictures); empty when there is none.
    static std::string& profilePic();
    static std::vector<std::shared_ptr<FriendData>>& Friends();

    FacebookManager();
    ~FacebookManager() override;

    bool LoginEnable = false;
    bool loginOnce = false;
    bool loginForSharing = false;
    bool FacebookEnable = false;
    engine::Handle<engine::GameObject> facebookButton;
    engine::Handle<engine::GameObject> startPageFacebookButton;
    std::string facebookPlayerID;

    const std::string& Status() const { return status_; }
    const std::string& LastResponse() const { return lastResponse_; }

    // Puts another SDK in place of the one made from the services file (tests).
    void setSdk(std::unique_ptr<SocialSdk> sdk);
    SocialSdk& sdk() { return *sdk_; }

    void CallFBInit();
    void CallFBLogin();
    void CallFBLoginForPublish();
    void CallFBLogout();
    void Share();
    void GetPicture(const std::string& id);
    void GetUserName();
    void GetFriendsPicture();
    void AddFriend(std::shared_ptr<FriendData> friendData);
    void SetPicture(const std::string& friendUserID, const std::string& sprite);
    std::shared_ptr<FriendData> GetCurrentUserAsFriend() const;
    void GetPictureByURL(const std::string& url, std::shared_ptr<FriendData> friendData);
    void APICallBack(const SocialResult& result);

    // How many times the Share that had to log in first is still waiting for the login (0 or 1).
    std::size_t sharesWaitingForLogin() const { return shareAfterLogin_ ? 1 : 0; }

    // The login answer with every secret in it masked, for the log and LastResponse.
    static std::string summarizeLoginResult(const std::string& raw);

protected:
    void awake() override;
    void onEnable() override;
    void update() override;
    void onDestroy() override;

private:
    void HandleResult(const SocialResult& result);
    void LoggedSuccefull();
    void HandleShareResult(const SocialResult& result);
    void RequestFriendsCallback(const SocialResult& result);
    void shareAfterLogin();
    void loadPicture(const std::string& url, std::string pictureName, std::function<void(const std::string&)> done);
    void loadFriendsOnMap();
    engine::GameObject* sceneLoginButton();

    std::unique_ptr<SocialSdk> sdk_;
    std::unique_ptr<FriendsLevelsBackend> backend_;
    std::string status_ = "Ready";
    std::string lastResponse_;
    std::optional<NetworkEvent::Id> shareAfterLogin_;
};

}  // namespace social
