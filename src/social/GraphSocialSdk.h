#pragma once
// The social SDK against a Graph-compatible HTTP endpoint (the services file's `social` address).
//
// Login, the way desktop programs do it: a one-shot listener on 127.0.0.1 (LoginListener), the
// system browser opened at the endpoint's dialog "/dialog/oauth" with the listener as redirect, a
// fresh `state` and a PKCE S256 challenge; the code that comes back is exchanged at
// "/oauth/access_token" with the verifier, and the user id read from "/me?fields=id". The login
// is kept sealed in the data directory (TokenStore), so the next start is logged in at once.
// Graph requests carry the token in an Authorization header, never in an address.
//
// With no endpoint configured every operation fails at once and nothing is sent.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "social/LoginListener.h"
#include "social/SocialSdk.h"
#include "social/TokenStore.h"

namespace social {

struct GraphSdkSettings {
    std::string endpoint;              // base address; empty: no endpoint
    std::filesystem::path dataDir;     // where the login is kept
    std::chrono::seconds loginTimeLimit{180};
    // Shows the login dialog to the player; the default opens the system browser (xdg-open).
    std::function<void(const std::string& url)> openBrowser;
};

class GraphSocialSdk : public SocialSdk {
public:
    static constexpr const char* kClientId = "glimmer-pop";

    explicit GraphSocialSdk(GraphSdkSettings settings);
    ~GraphSocialSdk() override;

    void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame) override;
    bool IsLoggedIn() const override { return login_.has_value(); }
    void LogInWithReadPermissions(const std::vector<std::string>& permissions, ResultCallback callback) override;
    void LogInWithPublishPermissions(const std::vector<std::string>& permissions, ResultCallback callback) override;
    void LogOut() override;
    void FeedShare(const FeedShareContent& content, ResultCallback callback) override;
    void API(const std::string& pathAndQuery, ResultCallback callback) override;
    std::string CurrentUserId() const override { return login_ ? login_->userId : std::string(); }
    void poll() override;

    // The endpoint's address for `pathAndQuery` (with or without a leading '/').
    std::string address(const std::string& pathAndQuery) const;
    // A POST to the endpoint with a form body, as the logged-in user (the friends' levels backend).
    void Post(const std::string& path, const std::vector<std::pair<std::string, std::string>>& form,
              ResultCallback callback);
    bool loginUnderWay() const { return pending_ != nullptr; }

    // Opens `url` with xdg-open (no shell in between).
    static void openWithSystemBrowser(const std::string& url);

private:
    struct PendingLogin;

    void logIn(const std::vector<std::string>& permissions, ResultCallback callback);
    void failSoon(ResultCallback callback, std::string error, bool cancelled = false);
    void finishLogin(SocialResult result);
    void exchangeCode(const std::string& code);
    void readUserId(std::string token);

    GraphSdkSettings settings_;
    TokenStore store_;
    std::optional<KeptLogin> login_;
    std::unique_ptr<PendingLogin> pending_;
    std::vector<std::pair<ResultCallback, SocialResult>> soon_;  // answered at the next poll
};

// The answer text of an HTTP result as a SocialResult (error text for a failed request, the
// body parsed when it is a JSON object).
SocialResult resultFromBody(bool error, const std::string& errorText, const std::string& body);
// application/x-www-form-urlencoded.
std::string formEncode(const std::vector<std::pair<std::string, std::string>>& fields);

}  // namespace social
