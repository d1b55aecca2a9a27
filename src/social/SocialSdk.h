#pragma once
// The social platform the game logs in with: the operations the game uses, whatever serves them.
// GraphSocialSdk is the implementation against a Graph-compatible HTTP endpoint; tests may put
// another in its place. Every callback runs on the main thread, from the SDK's poll().

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace social {

// The answer to a login, a share or a Graph request.
struct SocialResult {
    std::string error;      // empty when there was none
    bool cancelled = false; // the player refused or closed the dialog
    std::string rawResult;  // the answer as text (a login's holds the access token: never log it)
    nlohmann::json resultDictionary;  // Graph answers, parsed (an object; empty when not JSON)
};

using ResultCallback = std::function<void(const SocialResult&)>;

struct FeedShareContent {
    std::string toId;
    std::string link;
    std::string linkName;
    std::string linkCaption;
    std::string linkDescription;
    std::string picture;
    std::string mediaSource;
};

class SocialSdk {
public:
    virtual ~SocialSdk() = default;

    // `onInitComplete` runs once the SDK knows whether a login is kept from an earlier run;
    // `onHideGame` would report whether the game is showing (the desktop never hides it).
    virtual void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame) = 0;
    virtual bool IsLoggedIn() const = 0;
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions, ResultCallback callback) = 0;
    virtual void LogInWithPublishPermissions(const std::vector<std::string>& permissions, ResultCallback callback) = 0;
    virtual void LogOut() = 0;
    virtual void FeedShare(const FeedShareContent& content, ResultCallback callback) = 0;
    // A GET of `pathAndQuery` ("/me?fields=first_name" or "me/friends?...") on the endpoint.
    virtual void API(const std::string& pathAndQuery, ResultCallback callback) = 0;
    // The user id of the current access token (empty when logged out).
    virtual std::string CurrentUserId() const = 0;
    // Delivers finished work to its callbacks; called once a frame.
    virtual void poll() = 0;
};

}  // namespace social
