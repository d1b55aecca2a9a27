/*
 * Logs the player in through the system browser with the OAuth code flow and PKCE, and sends
 * authorised requests to the configured endpoint. logIn starts a local listener and opens the
 * login page; poll, which has to be called repeatedly, picks up the answer; then the code is
 * exchanged for a token, the user's id is read and finishLogin reports the outcome. pending_ holds
 * the one login under way, and login_ the finished one, whose token API and Post send.
 */
#include "social/GraphSocialSdk.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "engine/Log.h"
#include "services/HttpClient.h"
#include "social/LoginCrypto.h"

extern char** environ;

namespace social {

// Lives from the opening of the login page until finishLogin. The verifier and the redirect
// address are kept because the token exchange has to present values that match those the login
// page was given.
struct GraphSocialSdk::PendingLogin {
    ResultCallback callback;
    std::unique_ptr<LoginListener> listener;
    std::string verifier;
    std::string redirectUri;
    std::chrono::steady_clock::time_point deadline;
    // Set once a code has come. From then on poll leaves the login alone, so the deadline covers
    // only the wait for the browser's answer.
    bool exchanging = false;
};

namespace {
// Percent-encoding for a query value: every byte but letters, digits and "-._~".
std::string escape(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Plain char may be signed; without the cast a byte above 127 could turn negative and
        // index outside kHex.
        const auto b = static_cast<unsigned char>(c);
        const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += c;
        } else {
            // High half first, then low: a space (0x20) becomes %20, and the UTF-8 bytes C3 A9
            // become %C3%A9.
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& s : items) out += (out.empty() ? "" : ",") + s;
    return out;
}
}  // namespace

// Keys and values are both escaped, so a separator inside a value cannot split a field: key "a"
// with value "1&2" gives a=1%262. It serves the login page's query as well as form bodies.
std::string formEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out;
    for (const auto& [k, v] : fields) out += (out.empty() ? "" : "&") + escape(k) + "=" + escape(v);
    return out;
}

// Parsing is told not to throw. For a body that is not a JSON object, resultDictionary keeps its
// default and rawResult still has the text.
SocialResult resultFromBody(bool error, const std::string& errorText, const std::string& body) {
    SocialResult r;
    r.rawResult = body;
    nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
    if (j.is_object()) r.resultDictionary = std::move(j);
    // With an empty error text and the body {"error":{"message":"bad code"}}, the error becomes
    // "request failed: bad code".
    if (error) {
        r.error = errorText.empty() ? "request failed" : errorText;
        if (r.resultDictionary.contains("error") && r.resultDictionary["error"].is_object())
            r.error += ": " + r.resultDictionary["error"].value("message", std::string());
    }
    return r;
}

// store_ reads the member settings_, not the moved-from parameter, so settings_ has to stay
// declared before store_ in the class.
GraphSocialSdk::GraphSocialSdk(GraphSdkSettings settings)
    : settings_(std::move(settings)), store_(settings_.dataDir) {
    if (!settings_.openBrowser) settings_.openBrowser = &GraphSocialSdk::openWithSystemBrowser;
}

// Defined here because destroying pending_ needs the complete PendingLogin, which the header does
// not have.
GraphSocialSdk::~GraphSocialSdk() = default;

void GraphSocialSdk::openWithSystemBrowser(const std::string& url) {
    // The address is passed as one argument with no shell in between, so the & signs in its query
    // need no quoting.
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        engine::Log::warning("social: cannot start xdg-open to show the login page");
        return;
    }
    // xdg-open hands the address to the browser and returns; reap it so no zombie stays.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

// Joins with a single slash: an endpoint ending in "/v1/" gives "/v1/me" for both "me" and "/me".
std::string GraphSocialSdk::address(const std::string& pathAndQuery) const {
    std::string base = settings_.endpoint;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + (pathAndQuery.starts_with('/') ? "" : "/") + pathAndQuery;
}

void GraphSocialSdk::Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame) {
    (void)onHideGame;  // the desktop game is never hidden by the login
    // Without an endpoint a kept login is not loaded, so login_ is empty and later calls fail
    // early.
    login_ = settings_.endpoint.empty() ? std::nullopt : store_.load();
    if (onInitComplete) onInitComplete();
}

// Queues the failure for the next poll, so a caller's callback does not run inside the very call
// that failed.
void GraphSocialSdk::failSoon(ResultCallback callback, std::string error, bool cancelled) {
    SocialResult r;
    r.error = std::move(error);
    r.cancelled = cancelled;
    soon_.emplace_back(std::move(callback), std::move(r));
}

void GraphSocialSdk::LogInWithReadPermissions(const std::vector<std::string>& permissions, ResultCallback callback) {
    logIn(permissions, std::move(callback));
}

void GraphSocialSdk::LogInWithPublishPermissions(const std::vector<std::string>& permissions, ResultCallback callback) {
    logIn(permissions, std::move(callback));
}

void GraphSocialSdk::logIn(const std::vector<std::string>& permissions, ResultCallback callback) {
    if (settings_.endpoint.empty()) return failSoon(std::move(callback), "no social endpoint is configured");
    // A login stays pending through the token exchange too, so a second one is refused until
    // finishLogin has run.
    if (pending_) return failSoon(std::move(callback), "a login is already under way");
    auto p = std::make_unique<PendingLogin>();
    const std::string state = randomUrlSafe(24);
    p->verifier = randomUrlSafe(48);
    p->listener = std::make_unique<LoginListener>(state);
    // The callback is moved into p only after this check, because the failure path still needs it.
    // p is local until then, so a failure leaves no login pending.
    if (!p->listener->start()) return failSoon(std::move(callback), "cannot listen for the login's answer");
    p->callback = std::move(callback);
    p->redirectUri = p->listener->redirectUri();
    p->deadline = std::chrono::steady_clock::now() + settings_.loginTimeLimit;
    // Only the challenge derived from the verifier passes through the browser. The verifier itself
    // goes out in exchangeCode, where the server can hash it and compare.
    const std::string dialog = address("/dialog/oauth") + "?" +
                               formEncode({{"client_id", kClientId},
                                           {"redirect_uri", p->redirectUri},
                                           {"response_type", "code"},
                                           {"scope", joined(permissions)},
                                           {"state", state},
                                           {"code_challenge", pkceChallenge(p->verifier)},
                                           {"code_challenge_method", "S256"}});
    pending_ = std::move(p);
    engine::Log::info("social: opening the login page (answer expected on " + pending_->redirectUri + ")");
    settings_.openBrowser(dialog);
}

void GraphSocialSdk::poll() {
    // The queue is moved out before any callback runs. A callback whose own call fails then adds
    // to soon_ for the next poll, not to the vector being walked.
    auto soon = std::move(soon_);
    soon_.clear();
    for (auto& [callback, result] : soon)
        if (callback) callback(result);
    if (!pending_ || pending_->exchanging) return;
    if (auto answer = pending_->listener->answer()) {
        pending_->listener->stop();
        switch (answer->kind) {
        case LoginAnswer::Kind::Code:
            pending_->exchanging = true;
            exchangeCode(answer->code);
            return;
        // A refusal sets cancelled and leaves error empty, so callers have to look at both.
        case LoginAnswer::Kind::Refused: {
            SocialResult r;
            r.cancelled = true;
            r.rawResult = nlohmann::json({{"cancelled", true}, {"error", answer->reason}}).dump();
            return finishLogin(std::move(r));
        }
        case LoginAnswer::Kind::Invalid: {
            SocialResult r;
            r.error = answer->reason;
            return finishLogin(std::move(r));
        }
        }
    }
    // The answer is looked at first, so one already there when the time runs out still counts.
    if (std::chrono::steady_clock::now() >= pending_->deadline) {
        pending_->listener->stop();
        SocialResult r;
        r.error = "the login was not completed in time";
        finishLogin(std::move(r));
    }
}

// pending_ is emptied before the callback runs, so the callback may start a new login at once.
void GraphSocialSdk::finishLogin(SocialResult result) {
    std::unique_ptr<PendingLogin> done = std::move(pending_);
    if (done && done->callback) done->callback(result);
}

void GraphSocialSdk::exchangeCode(const std::string& code) {
    services::HttpRequest req;
    req.method = "POST";
    req.url = address("/oauth/access_token");
    req.contentType = "application/x-www-form-urlencoded";
    req.body = formEncode({{"grant_type", "authorization_code"},
                           {"client_id", kClientId},
                           {"code", code},
                           {"redirect_uri", pending_->redirectUri},
                           {"code_verifier", pending_->verifier}});
    services::HttpClient::Current().start(std::move(req), [this](const services::HttpResult& http) {
        SocialResult r = resultFromBody(http.error, http.errorText, http.body);
        const std::string token = r.resultDictionary.value("access_token", std::string());
        if (r.error.empty() && token.empty()) r.error = "the token exchange gave no access token";
        // The body of a failed exchange is not handed on as rawResult; the reason is in r.error.
        if (!r.error.empty()) {
            r.rawResult.clear();
            return finishLogin(std::move(r));
        }
        readUserId(token);
    });
}

// A token alone does not count as a login: login_ and the store change only after the endpoint has
// named the user, so a failure here leaves login_ as it was.
void GraphSocialSdk::readUserId(std::string token) {
    services::HttpRequest req = services::HttpRequest::get(address("/me?fields=id"));
    req.headers.emplace_back("Authorization", "Bearer " + token);
    services::HttpClient::Current().start(std::move(req), [this, token](const services::HttpResult& http) {
        SocialResult me = resultFromBody(http.error, http.errorText, http.body);
        const std::string id = me.resultDictionary.value("id", std::string());
        SocialResult r;
        if (!me.error.empty() || id.empty()) {
            r.error = me.error.empty() ? "the endpoint did not say who logged in" : me.error;
            return finishLogin(std::move(r));
        }
        login_ = KeptLogin{token, id};
        // A failed save does not fail the login, which goes on in memory for this run.
        if (!store_.save(*login_)) engine::Log::warning("social: the login could not be kept for the next start");
        // Shaped like the platform's login answer; it holds the token, so it is never logged as is.
        r.rawResult = nlohmann::json({{"access_token", token}, {"user_id", id}, {"granted", true}}).dump();
        r.resultDictionary = nlohmann::json::parse(r.rawResult);
        finishLogin(std::move(r));
    });
}

void GraphSocialSdk::LogOut() {
    // Both copies have to go: with only login_ cleared, the next Init would load the kept one
    // again.
    login_.reset();
    store_.erase();
}

void GraphSocialSdk::API(const std::string& pathAndQuery, ResultCallback callback) {
    if (!login_) return failSoon(std::move(callback), settings_.endpoint.empty() ? "no social endpoint is configured"
                                                                               : "not logged in");
    services::HttpRequest req = services::HttpRequest::get(address(pathAndQuery));
    // The token is copied into the request, so a later LogOut does not change a request already
    // started.
    req.headers.emplace_back("Authorization", "Bearer " + login_->accessToken);
    services::HttpClient::Current().start(std::move(req), [callback](const services::HttpResult& http) {
        if (callback) callback(resultFromBody(http.error, http.errorText, http.body));
    });
}

void GraphSocialSdk::Post(const std::string& path, const std::vector<std::pair<std::string, std::string>>& form,
                          ResultCallback callback) {
    if (!login_) return failSoon(std::move(callback), "not logged in");
    services::HttpRequest req;
    req.method = "POST";
    req.url = address(path);
    req.contentType = "application/x-www-form-urlencoded";
    req.body = formEncode(form);
    req.headers.emplace_back("Authorization", "Bearer " + login_->accessToken);
    services::HttpClient::Current().start(std::move(req), [callback](const services::HttpResult& http) {
        if (callback) callback(resultFromBody(http.error, http.errorText, http.body));
    });
}

void GraphSocialSdk::FeedShare(const FeedShareContent& content, ResultCallback callback) {
    std::vector<std::pair<std::string, std::string>> form = {{"link", content.link},
                                                             {"name", content.linkName},
                                                             {"caption", content.linkCaption},
                                                             {"description", content.linkDescription}};
    // The recipient and the picture are left out when empty, while the four fields above are sent
    // even then, for example as "caption=".
    if (!content.toId.empty()) form.emplace_back("to", content.toId);
    if (!content.picture.empty()) form.emplace_back("picture", content.picture);
    Post("/me/feed", form, std::move(callback));
}

}  // namespace social
