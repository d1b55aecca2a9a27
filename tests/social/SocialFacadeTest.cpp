// FacebookManager and the social facade in a running engine, with an SDK that answers at once:
// the share that had to log in first, the events, the account switch, the button by login state.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PreferenceStore.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "social/FBButton.h"
#include "social/FacebookManager.h"
#include "social/NetworkManager.h"
#include "social/Offlineleadboard.h"

namespace {

namespace fs = std::filesystem;

// Callbacks run inside the call that takes them, so an answer is there when the call returns and
// poll() has nothing to deliver. The counters and lastLink record what reached the SDK.
class AnsweringSdk : public social::SocialSdk {
public:
    int logins = 0, shares = 0;
    bool loggedIn = false;
    void Init(std::function<void()> done, std::function<void(bool)>) override { done(); }
    bool IsLoggedIn() const override { return loggedIn; }
    void LogInWithReadPermissions(const std::vector<std::string>&, social::ResultCallback cb) override {
        ++logins;
        // Set before the callback, so code that asks IsLoggedIn() from inside it already sees the
        // login.
        loggedIn = true;
        social::SocialResult r;
        // The first test looks for the start of this token in LastResponse(), where it must not
        // appear.
        r.rawResult = R"({"access_token":"GPDEVx","user_id":"7"})";
        cb(r);
    }
    // Both kinds of login count in the same counter.
    void LogInWithPublishPermissions(const std::vector<std::string>& p, social::ResultCallback cb) override {
        LogInWithReadPermissions(p, cb);
    }
    void LogOut() override { loggedIn = false; }
    void FeedShare(const social::FeedShareContent& c, social::ResultCallback cb) override {
        ++shares;
        lastLink = c.link;
        social::SocialResult r;
        r.rawResult = R"({"id":"7_1"})";
        cb(r);
    }
    void API(const std::string&, social::ResultCallback cb) override {
        social::SocialResult r;
        r.error = "not served here";
        cb(r);
    }
    std::string CurrentUserId() const override { return loggedIn ? "7" : ""; }
    void poll() override {}
    std::string lastLink;
};

class SocialFacadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's directory.
        dir_ = fs::temp_directory_path() / ("glimmer-social-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        engine::EngineConfig c;
        c.dataDir = dir_;
        eng_ = std::make_unique<engine::Engine>(c);
        auto* fb = eng_->world().createObject(social::FacebookManager::kObjectName)->addComponent<social::FacebookManager>();
        auto sdk = std::make_unique<AnsweringSdk>();
        // The plain pointer is taken before the move, which leaves sdk empty; sdk_ only observes
        // and owns nothing.
        sdk_ = sdk.get();
        fb->setSdk(std::move(sdk));
        fb_ = fb;
    }
    void TearDown() override {
        // The engine goes first, so nothing it does with its files while shutting down comes after
        // the directory is deleted.
        eng_.reset();
        fs::remove_all(dir_);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng_->frame();
    }

    fs::path dir_;
    std::unique_ptr<engine::Engine> eng_;
    social::FacebookManager* fb_ = nullptr;
    AnsweringSdk* sdk_ = nullptr;
};

TEST_F(SocialFacadeTest, AShareThatLogsInFirstSharesOnceAndNotAtTheNextLogin) {
    fb_->Share();
    EXPECT_EQ(sdk_->shares, 0);
    // Without a login the share is only queued: one is waiting and the SDK has seen none.
    EXPECT_EQ(fb_->sharesWaitingForLogin(), 1u);
    frames(2);  // the login runs at the next pass, the share follows it
    EXPECT_EQ(sdk_->logins, 1);
    EXPECT_EQ(sdk_->shares, 1);
    EXPECT_FALSE(sdk_->lastLink.empty());
    EXPECT_EQ(fb_->sharesWaitingForLogin(), 0u);
    EXPECT_EQ(eng_->prefs().getInt("Facebook_Logged", 0), 1);
    EXPECT_EQ(fb_->Status(), "Success - Check log for details");
    EXPECT_EQ(fb_->LastResponse().find("GPDEV"), std::string::npos) << fb_->LastResponse();
    // A later login (after a logout) posts nothing.
    sdk_->loggedIn = false;
    fb_->CallFBLogin();
    frames(2);
    EXPECT_EQ(sdk_->logins, 2);
    EXPECT_EQ(sdk_->shares, 1);
}

TEST_F(SocialFacadeTest, ASecondLoginRequestWhileOneRunsDoesNothing) {
    // Set by hand to stand for a login in progress, because this SDK answers at once and leaves
    // none pending.
    fb_->loginOnce = true;
    fb_->CallFBLogin();
    EXPECT_EQ(sdk_->logins, 0);
}

TEST_F(SocialFacadeTest, EveryWriteOfTheLoginStateRaisesItsEvent) {
    social::NetworkManager& facade = social::NetworkManager::Ensure(eng_->world());
    int in = 0, out = 0;
    // Declared ahead of the subscription because the handler captures it by reference and reads it
    // when the event is raised, after the id has been assigned.
    social::NetworkEvent::Id a = 0;
    // A subscriber that leaves during the raise: the raise still reaches the one after it.
    a = social::NetworkManager::OnLoginEvent().subscribe([&] {
        ++in;
        social::NetworkManager::OnLoginEvent().unsubscribe(a);
    });
    const auto b = social::NetworkManager::OnLoginEvent().subscribe([&] { ++in; });
    const auto c = social::NetworkManager::OnLogoutEvent().subscribe([&] { ++out; });
    facade.setIsLoggedIn(true);
    facade.setIsLoggedIn(true);
    facade.setIsLoggedIn(false);
    // The first write of true reaches both handlers (2), the second only b (3): a write that
    // changes nothing still raises the event.
    EXPECT_EQ(in, 3);
    EXPECT_EQ(out, 1);
    // The events are reached through static functions and the handlers refer to locals of this
    // test, so they must be gone before it returns; a has already removed itself.
    social::NetworkManager::OnLoginEvent().unsubscribe(b);
    social::NetworkManager::OnLogoutEvent().unsubscribe(c);
}

TEST_F(SocialFacadeTest, TheAccountSwitchErasesOnlyForAnotherKnownPlayer) {
    struct Case {
        const char* stored;    // "UserID" in the store before ("" = absent)
        const char* current;   // the id known in this run (null = none)
        const char* written;
        bool erased;
    };
    const Case cases[] = {{"", nullptr, "7", false},   // fresh install
                          {"7", "7", "7", false},      // the same player
                          {"7", nullptr, "8", false},  // nobody known in this run yet
                          {"7", "7", "8", true}};      // another player on this computer
    for (const Case& k : cases) {
        engine::PreferenceStore& prefs = eng_->prefs();
        prefs.deleteAll();
        prefs.setInt("OpenLevel", 9);
        if (*k.stored) prefs.setString("UserID", k.stored);
        prefs.flush();
        // The known id is static state, so the one left by the previous row has to be cleared.
        social::NetworkManager::forgetUserID();
        if (k.current) social::NetworkManager::setUserID(k.current);
        if (k.current && *k.stored) {
            // Set back to 9 so that the check below judges only the write that follows.
            prefs.setInt("OpenLevel", 9);
            prefs.flush();
        }
        // Writing the current id left the store as it was; now the case's write.
        social::NetworkManager::setUserID(k.written);
        // Rows three and four both write 8 over a stored 7. Only the fourth has a known current
        // id, so only there does OpenLevel fall back to the default 0.
        EXPECT_EQ(prefs.getInt("OpenLevel", 0), k.erased ? 0 : 9) << k.stored << " -> " << k.written;
        // Holds in the erasing row too, so the new id has to be stored after the erase.
        EXPECT_EQ(prefs.getString("UserID"), k.written);
        EXPECT_EQ(social::NetworkManager::UserID(), k.written);
    }
}

TEST_F(SocialFacadeTest, TheButtonShowsByTheSdksLoginState) {
    engine::GameObject* login = eng_->world().createObject("Login");
    engine::GameObject* logout = eng_->world().createObject("Logout");
    login->addComponent<social::FBButton>();
    logout->addComponent<social::FBButton>()->showIfLogged = true;
    // showIfLogged changed after the component was added, so the state is applied again with the
    // new value.
    logout->getComponent<social::FBButton>()->SwitchButton();
    EXPECT_TRUE(login->activeSelf());
    EXPECT_FALSE(logout->activeSelf());
    fb_->CallFBLogin();
    // No frame runs in between: the button has to switch during the login call.
    EXPECT_FALSE(login->activeSelf()) << "the login button stays after the login";
}

TEST_F(SocialFacadeTest, TheOwnScoreOfTheChosenLevel) {
    struct Case {
        int openLevel;  // 0: absent
        int score;      // 0: absent
        const char* shown;
    };
    // The last row has no OpenLevel and its score lies under "Score0", so level 0 is read and "30"
    // shown; the middle row has no score and shows "0".
    for (const Case k : {Case{12, 450, "450"}, Case{12, 0, "0"}, Case{0, 30, "30"}}) {
        auto& prefs = eng_->prefs();
        prefs.deleteAll();
        if (k.openLevel) prefs.setInt("OpenLevel", k.openLevel);
        if (k.score) prefs.setInt("Score" + std::to_string(k.openLevel), k.score);
        engine::GameObject* o = eng_->world().createObject("Offlineleadboard");
        // Kept inactive until slot, label and component are in place, so that activation finds
        // them complete.
        o->setActive(false);
        engine::GameObject* slot = eng_->world().createObject("Slot", o);
        // The starting text "x" differs from each expected value, so a label left untouched fails
        // the check.
        auto* label = eng_->world().createObject("Score", slot)->addComponent<engine::Text>("x", 10);
        o->addComponent<social::Offlineleadboard>();
        o->setActive(true);
        EXPECT_EQ(label->text(), k.shown);
        o->setActive(false);
        EXPECT_EQ(label->text(), "");
    }
}

}  // namespace
