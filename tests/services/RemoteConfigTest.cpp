// The remote configuration against a real server on 127.0.0.1: the values served, the clamping
// rules, the debug keys, and the failures that leave the defaults ("Faild.").

#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "services/FirebaseManager.h"
#include "services/GameConfig.h"
#include "services/NetFixture.h"
#include "support/LocalServer.h"
#include "support/LogCapture.h"

namespace services {
namespace {

using testsupport::LocalServer;
using testsupport::LogCapture;

// Each test builds an engine, gives a FirebaseManager an address and reads four numbers back
// through FirebaseManager::Instance(). The fixture's server answers from the document and status
// last passed to serve(), so serve() has to come before fetchFrom(), which runs frames until the
// fetch completes. The numbers start at 0, 0, 6 and 12, and a failed fetch must leave exactly
// those. The defaulted comparison lets one EXPECT_EQ check all four.
struct Values {
    int interval, cooldown, prop, five;
    bool operator==(const Values&) const = default;
};

// Some tests call this with an engine but no component, so Instance() has to give a readable
// object then too.
Values held() {
    const FirebaseManager* f = FirebaseManager::Instance();
    return {f->interstitialIntervalTimes, f->rewardIntervalHour, f->propBallPrice, f->fiveBallPrice};
}

// Starts a FirebaseManager with the given address and runs until its fetch completes.
FirebaseManager* fetchFrom(engine::Engine& eng, std::optional<std::string> address, bool debug = false) {
    ServicesConfig c;
    c.remoteConfig = std::move(address);
    // Set before the component is created, so its fetch finds this address, or the lack of one,
    // from the first frame on.
    GameConfig::setRunServices(c);
    auto* f = eng.world().createObject("FirebaseManager")->addComponent<FirebaseManager>();
    // The flag can only be set once the component exists, and has to be set before frames run for
    // the debug test to get its keys.
    f->IsDebugMode = debug;
    // A failed fetch also counts as completed, so the failure cases come through here without
    // using up the ten seconds.
    EXPECT_TRUE(testsupport::runFramesUntil(eng, [f] { return f->fetchCompleted(); }, 10));
    return f;
}

class RemoteConfigTest : public ::testing::Test {
protected:
    void serve(std::string document, int status = 200) {
        document_ = std::move(document);
        status_ = status;
    }
    // The handler reads the members at each request, so one server can give a different answer for
    // each case.
    LocalServer server{[this](httplib::Server& s) {
        s.Get("/remote-config.json", [this](const httplib::Request&, httplib::Response& res) {
            res.status = status_;
            res.set_content(document_, "application/json");
        });
    }};
    std::string url() const { return server.url("/remote-config.json"); }

private:
    std::string document_;
    int status_ = 200;
};

TEST_F(RemoteConfigTest, DefaultsBeforeTheComponentStarts) {
    engine::Engine eng;
    EXPECT_EQ(held(), (Values{0, 0, 6, 12}));
}

TEST_F(RemoteConfigTest, ServedValuesFollowTheRules) {
    struct Case {
        std::string document;
        Values expected;
    };
    // A price of 0 or below leaves its default, while a negative interval ends at 0. Fractions are
    // cut (7.9 gives 7), a numeric string is read ("13" gives 13), 1e12 stops at the largest int,
    // and true is not taken as a number, so 12 stays.
    const Case cases[] = {
        {R"({"Interstitial_Interval_Times": 2, "reward_interval_hour": 1, "Prop_Ball_Price": 7, "Five_Ball_Price": 15})",
         {2, 1, 7, 15}},
        {R"({"Prop_Ball_Price": 0, "Five_Ball_Price": -3})", {0, 0, 6, 12}},
        {R"({"Prop_Ball_Price": -3, "Interstitial_Interval_Times": -2, "reward_interval_hour": -1})", {0, 0, 6, 12}},
        {R"({"Prop_Ball_Price": 7.9, "Five_Ball_Price": "13", "Interstitial_Interval_Times": 3.99})", {3, 0, 7, 13}},
        {R"({"Prop_Ball_Price": 1e12, "Five_Ball_Price": true})", {0, 0, 2147483647, 12}},
        {R"({"unrelated": 5})", {0, 0, 6, 12}},
    };
    for (const Case& c : cases) {
        // A new engine for each case brings back the defaults; otherwise a key missing here could
        // show the value of the case before.
        engine::Engine eng;
        LogCapture log;
        serve(c.document);
        FirebaseManager* f = fetchFrom(eng, url());
        EXPECT_EQ(FirebaseManager::Instance(), f);
        EXPECT_EQ(held(), c.expected) << c.document;
        EXPECT_TRUE(log.contains("Completed.")) << c.document;
    }
}

TEST_F(RemoteConfigTest, DebugModeReadsOnlyTheDebugKeys) {
    engine::Engine eng;
    serve(R"({"Interstitial_Interval_Times": 2, "reward_interval_hour": 1, "Prop_Ball_Price": 7, "Five_Ball_Price": 15,
             "Interstitial_Interval_Times_debug": 4, "reward_interval_hour_debug": 5, "Prop_Ball_Price_Debug": 8})");
    fetchFrom(eng, url(), true);
    // The document has no debug key for the fourth value, so 12 rather than 15 shows that the
    // plain key is not a fallback.
    EXPECT_EQ(held(), (Values{4, 5, 8, 12}));
}

TEST_F(RemoteConfigTest, FailuresLogFaildAndKeepTheDefaults) {
    testsupport::SilentServer nobody(false);
    struct Case {
        std::string name;
        std::optional<std::string> address;
        std::string document;
        int status;
    };
    // The status 500 case carries a valid price of 9, so keeping 6 proves that the body of an
    // error reply is ignored.
    const Case cases[] = {
        {"no address", std::nullopt, "", 200},
        {"unreachable", nobody.url("/remote-config.json"), "", 200},
        {"status 500", url(), R"({"Prop_Ball_Price": 9})", 500},
        {"not JSON", url(), "Prop_Ball_Price=9", 200},
        {"not an object", url(), "[9]", 200},
    };
    for (const Case& c : cases) {
        engine::Engine eng;
        LogCapture log;
        serve(c.document, c.status);
        fetchFrom(eng, c.address);
        EXPECT_TRUE(log.contains("Faild.")) << c.name;
        EXPECT_EQ(held(), (Values{0, 0, 6, 12})) << c.name;
    }
}

TEST_F(RemoteConfigTest, ValuesOutliveTheFetchUntilTheRunEnds) {
    {
        // The inner block destroys this engine before the next one is built, which is what ends
        // the run.
        engine::Engine eng;
        eng.world().registerScene("next", [](engine::World&) {});
        serve(R"({"Prop_Ball_Price": 9})");
        FirebaseManager* f = fetchFrom(eng, url());
        eng.world().keepAcrossLoads(&f->gameObject());
        eng.world().loadScene("next");
        eng.runFrames(2);
        EXPECT_EQ(held().prop, 9);
    }
    // A new run starts from the defaults.
    engine::Engine next;
    EXPECT_EQ(held(), (Values{0, 0, 6, 12}));
}

}  // namespace
}  // namespace services
