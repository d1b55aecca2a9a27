// The login's pieces without the game: the one-shot listener over real HTTP, the kept login's
// file, the masking of login answers, PKCE.

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "social/FacebookManager.h"
#include "social/LoginCrypto.h"
#include "social/LoginListener.h"
#include "social/TokenStore.h"

namespace {

namespace fs = std::filesystem;

// Checks the parts of the login one by one, without engine or game. The listener is started, sent
// a redirect as a browser would send it, and asked for the answer it kept; the table of cases
// supplies the query and the expected kind. The token store is written, read back through a second
// store and then damaged on disk. The last tests cover pure functions: the log summary must hide
// secrets, and the PKCE challenge must match a known pair.
struct ListenerCase {
    const char* name;
    const char* query;
    social::LoginAnswer::Kind kind;
};

class ListenerTest : public ::testing::TestWithParam<ListenerCase> {};

TEST_P(ListenerTest, TakesOneAnswerAndChecksTheState) {
    social::LoginListener listener("the-state");
    ASSERT_TRUE(listener.start());
    const std::string uri = listener.redirectUri();
    ASSERT_TRUE(uri.starts_with("http://127.0.0.1:"));
    const int port = std::stoi(uri.substr(17));
    httplib::Client client("127.0.0.1", port);
    EXPECT_FALSE(listener.answer());
    auto first = client.Get(std::string(social::LoginListener::kPath) + "?" + GetParam().query);
    ASSERT_TRUE(first);
    // The browser gets a 200 for refused and invalid answers too; the outcome is told by the
    // answer's kind.
    EXPECT_EQ(first->status, 200);
    auto answer = listener.answer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->kind, GetParam().kind);
    // The WrongState case does bring "c0de", yet its code must stay empty: an answer that failed
    // the state check hands nothing on.
    if (answer->kind == social::LoginAnswer::Kind::Code) EXPECT_EQ(answer->code, "c0de");
    else EXPECT_TRUE(answer->code.empty());
    // Whatever comes next is turned away and changes nothing.
    auto second = client.Get(std::string(social::LoginListener::kPath) + "?code=other&state=the-state");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->status, 410);
    // The second request had the right state and a code, but even an invalid first answer is
    // final.
    EXPECT_EQ(listener.answer()->kind, GetParam().kind);
    listener.stop();
    EXPECT_FALSE(client.Get(social::LoginListener::kPath)) << "the listener still answers after it stopped";
}

// The three invalid cases each break one condition: a foreign state, no state at all, and a
// correct state with neither code nor error. The names become part of the test names, so they hold
// letters only.
INSTANTIATE_TEST_SUITE_P(Answers, ListenerTest,
                         ::testing::Values(ListenerCase{"Code", "code=c0de&state=the-state", social::LoginAnswer::Kind::Code},
                                           ListenerCase{"Refused", "error=access_denied&state=the-state",
                                                        social::LoginAnswer::Kind::Refused},
                                           ListenerCase{"WrongState", "code=c0de&state=another",
                                                        social::LoginAnswer::Kind::Invalid},
                                           ListenerCase{"NoState", "code=c0de", social::LoginAnswer::Kind::Invalid},
                                           ListenerCase{"NoCode", "state=the-state", social::LoginAnswer::Kind::Invalid}),
                         [](const ::testing::TestParamInfo<ListenerCase>& c) { return std::string(c.param.name); });

std::string readAll(const fs::path& f) {
    // Binary mode, because the sealed file is compared and rewritten byte for byte.
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(TokenStore, KeepsTheLoginSealedAndOwnerOnly) {
    const fs::path dir = fs::temp_directory_path() / ("glimmer-token-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    social::TokenStore store(dir);
    EXPECT_FALSE(store.load());
    ASSERT_TRUE(store.save({"GPDEVsecret-token-value", "1001"}));
    for (const char* name : {social::TokenStore::kTokenFile, social::TokenStore::kKeyFile}) {
        struct stat st {};
        ASSERT_EQ(::stat((dir / name).c_str(), &st), 0) << name;
        // The mask keeps the permission bits and drops the file type; 0600 is read and write for
        // the owner alone. The key file needs this as much as the token file.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    }
    const std::string file = readAll(dir / social::TokenStore::kTokenFile);
    EXPECT_EQ(file.find("GPDEV"), std::string::npos) << "the token is in the file in the clear";
    EXPECT_EQ(file.find("1001"), std::string::npos);
    // A second store on the same directory has to get everything from disk, so nothing remembered
    // by the first can help.
    auto back = social::TokenStore(dir).load();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->accessToken, "GPDEVsecret-token-value");
    EXPECT_EQ(back->userId, "1001");
    // A changed seal is no login.
    std::string changed = file;
    // Flipping the lowest bit guarantees a different byte, whatever was there, and keeps the
    // length the same.
    changed[changed.size() / 2] ^= 1;
    // The unnamed stream closes at the end of this statement, so the changed bytes are in the file
    // before load() reads it.
    std::ofstream(dir / social::TokenStore::kTokenFile, std::ios::binary | std::ios::trunc) << changed;
    EXPECT_FALSE(store.load());
    store.erase();
    EXPECT_FALSE(fs::exists(dir / social::TokenStore::kTokenFile));
    fs::remove_all(dir);
}

TEST(LoginSummary, MasksTokensAndIds) {
    const std::string raw = R"({"access_token":"GPDEVabc123","user_id":"1001","granted":true})";
    const std::string s = social::FacebookManager::summarizeLoginResult(raw);
    EXPECT_EQ(s.find("GPDEV"), std::string::npos) << s;
    EXPECT_EQ(s.find("1001"), std::string::npos) << s;
    // Harmless fields must survive, so blanking the whole answer would not do.
    EXPECT_NE(s.find("granted"), std::string::npos) << s;
    // Text that cannot be parsed has no fields to mask, and still must not show the token.
    EXPECT_EQ(social::FacebookManager::summarizeLoginResult("not json GPDEVx").find("GPDEV"), std::string::npos);
}

TEST(Pkce, ChallengeIsTheBase64UrlOfSha256) {
    // RFC 7636, appendix B.
    EXPECT_EQ(social::pkceChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    // Two draws must differ, since a repeated verifier or state would defeat its purpose.
    EXPECT_NE(social::randomUrlSafe(32), social::randomUrlSafe(32));
}

}  // namespace
