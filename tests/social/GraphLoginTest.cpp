// The desktop login of GraphSocialSdk against the development server's endpoint, over real HTTP:
// the dialog, its PKCE check, the one-shot code, and the clean failures (no endpoint, time up).

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>

#include "DevServer.h"
#include "social/GraphSocialSdk.h"
#include "social/LoginCrypto.h"

namespace {

namespace fs = std::filesystem;

// Walks the desktop login from both ends. The first tests drive the SDK alone, with an opener that
// only records what it is given, and show that results arrive through poll(). The dialog tests
// play the SDK's part by hand: they make a verifier, send its challenge to the approve address,
// cut the code out of the redirect and trade code and verifier for a token. That order matters,
// since a code belongs to the challenge it was issued for and is spent by the first exchange, even
// a failed one.
fs::path scratch(const char* name) {
    fs::path d = fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left, so no kept login can leak
    // into a test. The directory itself is not created here.
    fs::remove_all(d);
    return d;
}

TEST(GraphLogin, WithoutAnEndpointFailsAndOpensNothing) {
    bool opened = false;
    // The empty first field is the missing endpoint; the last one is the function that would open
    // the browser.
    social::GraphSocialSdk sdk({"", scratch("glimmer-noendpoint"), std::chrono::seconds(5),
                                [&](const std::string&) { opened = true; }});
    std::optional<social::SocialResult> result;
    sdk.LogInWithReadPermissions({"public_profile"}, [&](const social::SocialResult& r) { result = r; });
    // Even a failure known at once is held back until poll(), so a caller never gets its callback
    // from inside the login call.
    EXPECT_FALSE(result) << "answered before the next poll";
    sdk.poll();
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->error.empty());
    EXPECT_FALSE(opened);
    EXPECT_FALSE(sdk.IsLoggedIn());
}

TEST(GraphLogin, ALoginNotAnsweredInTimeFails) {
    std::string dialog;
    // With a limit of 0 seconds the time is already up at the first poll, and the test need not
    // sleep. The opener only stores the address, so no page is ever fetched from the endpoint.
    social::GraphSocialSdk sdk({"http://127.0.0.1:9/social", scratch("glimmer-timeout"), std::chrono::seconds(0),
                                [&](const std::string& url) { dialog = url; }});
    std::optional<social::SocialResult> result;
    sdk.LogInWithReadPermissions({"public_profile"}, [&](const social::SocialResult& r) { result = r; });
    EXPECT_NE(dialog.find("code_challenge_method=S256"), std::string::npos) << dialog;
    EXPECT_NE(dialog.find("redirect_uri=http%3A%2F%2F127.0.0.1%3A"), std::string::npos) << dialog;
    sdk.poll();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->error, "the login was not completed in time");
    EXPECT_FALSE(sdk.loginUnderWay());
}

// Gives each test its own development server, so codes and tokens issued in one are unknown to the
// next.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The options must be complete before the server and its handlers are built from them.
        options_.socialDialog = "page";
        options_.socialLog = scratch("glimmer-social-log");
        server_ = std::make_unique<devserver::DevServer>(options_);
        devserver::addStandardHandlers(*server_, options_);
        // start() hands back the port; the handlers are already in place when the first request
        // can come in.
        ASSERT_GT(server_->start(), 0);
    }
    devserver::Options options_;
    std::unique_ptr<devserver::DevServer> server_;
};

TEST_F(DialogTest, ThePageHasOneButtonAndTheCodeNeedsItsVerifier) {
    httplib::Client client("127.0.0.1", server_->port());
    // The verifier stays with the client. The query carries only the challenge made from it, so
    // seeing the dialog's address is not enough to redeem the code.
    const std::string verifier = social::randomUrlSafe(48);
    const std::string query = social::formEncode({{"client_id", "glimmer-pop"},
                                                  {"redirect_uri", "http://127.0.0.1:5555/login-done"},
                                                  {"state", "s1"},
                                                  {"code_challenge", social::pkceChallenge(verifier)},
                                                  {"code_challenge_method", "S256"}});
    auto page = client.Get("/social/dialog/oauth?" + query);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("<button"), std::string::npos);
    // A dialog asked to send its answer anywhere but this computer is refused.
    auto elsewhere = client.Get("/social/dialog/oauth?" + social::formEncode({{"client_id", "glimmer-pop"},
                                                                            {"redirect_uri", "http://example.invalid/"},
                                                                            {"state", "s1"},
                                                                            {"code_challenge", "x"},
                                                                            {"code_challenge_method", "S256"}}));
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->status, 400);
    // The same query sent to the approve address stands in for pressing the button.
    auto approved = client.Get("/social/dialog/oauth/approve?" + query);
    ASSERT_TRUE(approved);
    // The HTTP client does not follow redirects by default, so the answer can be read from the
    // Location header and nothing needs to listen on port 5555.
    ASSERT_EQ(approved->status, 302);
    const std::string location = approved->get_header_value("Location");
    ASSERT_TRUE(location.starts_with("http://127.0.0.1:5555/login-done?code=")) << location;
    // The state comes back unchanged, which lets the receiver match the answer to its own request.
    EXPECT_NE(location.find("&state=s1"), std::string::npos) << location;
    // Takes the text between "code=" and "&state". For "...login-done?code=abc&state=s1", "code="
    // starts at 33 and "&state" at 41, so 3 characters are taken from position 38.
    const std::string code = location.substr(location.find("code=") + 5, location.find("&state") - location.find("code=") - 5);
    auto exchange = [&](const std::string& v) {
        return client.Post("/social/oauth/access_token",
                           social::formEncode({{"code", code},
                                               {"code_verifier", v},
                                               {"redirect_uri", "http://127.0.0.1:5555/login-done"}}),
                           "application/x-www-form-urlencoded");
    };
    // The wrong verifier has to go first: only then does the refusal of the right one show that
    // the code was spent.
    auto wrong = exchange("not-the-verifier");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 400);
    // The failed try used the code up: a code is good once, whatever happened to it.
    auto right = exchange(verifier);
    ASSERT_TRUE(right);
    EXPECT_EQ(right->status, 400);
}

TEST_F(DialogTest, TheRightVerifierGetsATokenThatOpensTheGraph) {
    httplib::Client client("127.0.0.1", server_->port());
    const std::string verifier = social::randomUrlSafe(48);
    const std::string query = social::formEncode({{"client_id", "glimmer-pop"},
                                                  {"redirect_uri", "http://127.0.0.1:5555/login-done"},
                                                  {"state", "s2"},
                                                  {"code_challenge", social::pkceChallenge(verifier)},
                                                  {"code_challenge_method", "S256"}});
    // Goes straight to the approval; the dialog page need not have been fetched before.
    auto approved = client.Get("/social/dialog/oauth/approve?" + query);
    ASSERT_TRUE(approved);
    const std::string location = approved->get_header_value("Location");
    const std::string code = location.substr(location.find("code=") + 5, location.find("&state") - location.find("code=") - 5);
    auto token = client.Post("/social/oauth/access_token",
                             social::formEncode({{"code", code},
                                                 {"code_verifier", verifier},
                                                 {"redirect_uri", "http://127.0.0.1:5555/login-done"}}),
                             "application/x-www-form-urlencoded");
    ASSERT_TRUE(token);
    ASSERT_EQ(token->status, 200);
    // A body that is not JSON throws here and fails the test.
    const auto j = nlohmann::json::parse(token->body);
    const std::string access = j.at("access_token");
    // Asked first without the header, so that the success below can be credited to the token.
    EXPECT_FALSE(client.Get("/social/me?fields=first_name")->status == 200) << "the graph answers without a token";
    auto me = client.Get("/social/me?fields=first_name", {{"Authorization", "Bearer " + access}});
    ASSERT_TRUE(me);
    // A missing name falls back to an empty string and shows up as a failed comparison, not as an
    // exception.
    EXPECT_EQ(nlohmann::json::parse(me->body).value("first_name", ""), "Ada");
}

}  // namespace
