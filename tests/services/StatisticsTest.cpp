// Usage statistics: the value encoding, the address and its parameter order, and whole runs
// against the development server on 127.0.0.1: app_open and new_install on the first start, only
// app_open on the next, use_time on quit, nothing with the setting off or without an address;
// the device identifier is stable and private.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DevServer.h"
#include "engine/Engine.h"
#include "engine/PreferenceStore.h"
#include "engine/World.h"
#include "services/AppInfoUtil.h"
#include "services/DeviceInfoUtil.h"
#include "services/GameConfig.h"
#include "services/InitStatistic.h"
#include "services/NetFixture.h"
#include "services/ServiceObjects.h"
#include "services/StatisticsManager.h"
#include "support/LogCapture.h"

namespace services {
namespace {

// The first tests check the encoding, the address and the device facts directly. The
// StatisticsRunTest tests play whole runs: the fixture starts a server that logs each request to a
// file, run() starts and quits the game's service objects, and received() and log() read that file
// back. Runs within one test share a data directory and a log, so a second run counts as a later
// start and its requests follow the first run's.
TEST(StatisticsTest, ValuesAreEncodedByteByByte) {
    struct Case {
        std::string in, out;
    };
    // Encoding works on bytes, not characters: é is the two UTF-8 bytes c3 and a9, so it becomes
    // %c3%a9. A space becomes +, hex digits are lower case, and the marks in the third case pass
    // unchanged.
    const Case cases[] = {
        {"a&b c/é", "a%26b+c%2f%c3%a9"},
        {"@&;:<>=?\"'/\\!#%+$,{}|^[]`", "%40%26%3b%3a%3c%3e%3d%3f%22%27%2f%5c%21%23%25%2b%24%2c%7b%7d%7c%5e%5b%5d%60"},
        {"AZaz09-_.~*()", "AZaz09-_.~*()"},
        {std::string("\t\n\x7f", 3), "%09%0a%7f"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(StatisticsManager::EncodeStr(c.in), c.out) << c.in;
}

TEST(StatisticsTest, AddressHasItsParametersInOrder) {
    engine::Engine eng;
    ServicesConfig c;
    c.statistics = "http://127.0.0.1:9/glimmerpop";
    c.channel = "test channel";
    GameConfig::setRunServices(c);
    StatisticsManager* s = StatisticsManager::Instance();
    const std::string mid = DeviceInfoUtil::GetDeviceId();
    const std::string noExtras = s->AppendParamToUrl("gold_env", "add_life", {});
    // The names run alphabetically from action to user_country. The first argument ends up in type
    // and the second in action, and extra values follow as ex1, ex2 in the order given.
    const std::string expected = "http://127.0.0.1:9/glimmerpop?action=add_life&appver=" + AppInfoUtil::GetAppVersionCode() +
                                 "&brand=" + StatisticsManager::EncodeStr(DeviceInfoUtil::GetDeviceBrand()) +
                                 "&channel=test+channel&mid=" + mid +
                                 "&model=" + StatisticsManager::EncodeStr(DeviceInfoUtil::GetDeviceModel()) +
                                 "&os=" + StatisticsManager::EncodeStr(DeviceInfoUtil::GetOsVersion()) +
                                 "&type=gold_env&user_country=" + StatisticsManager::EncodeStr(DeviceInfoUtil::GetCountry());
    EXPECT_EQ(noExtras, expected);
    EXPECT_EQ(s->AppendParamToUrl("gold_env", "add_life", {"3", "a b"}), expected + "&ex1=3&ex2=a+b");
    EXPECT_EQ(StatisticsManager::withoutDeviceId(noExtras).find(mid), std::string::npos);
}

TEST(StatisticsTest, DeviceFactsOnTheDesktop) {
    EXPECT_EQ(DeviceInfoUtil::languageName("de_DE.UTF-8"), "German");
    EXPECT_EQ(DeviceInfoUtil::languageName("en"), "English");
    EXPECT_EQ(DeviceInfoUtil::languageName("C.UTF-8"), "");
    EXPECT_EQ(DeviceInfoUtil::languageName(""), "");
    // The surrounding quotes are taken off, and a key that is not present gives an empty string.
    EXPECT_EQ(DeviceInfoUtil::osReleaseValue("NAME=\"Debian\"\nPRETTY_NAME=\"Debian 12\"\n", "PRETTY_NAME"), "Debian 12");
    EXPECT_EQ(DeviceInfoUtil::osReleaseValue("ID=debian\n", "VERSION_ID"), "");
    // The code is major * 10000 + minor * 100 + patch: 2.13.4 gives 20000 + 1300 + 4 = 21304.
    // Without all three parts the result is 0.
    EXPECT_EQ(AppInfoUtil::versionCodeOf("0.1.0"), 100);
    EXPECT_EQ(AppInfoUtil::versionCodeOf("2.13.4"), 21304);
    EXPECT_EQ(AppInfoUtil::versionCodeOf("2.13"), 0);
    EXPECT_FALSE(DeviceInfoUtil::GetDeviceBrand().empty());
    EXPECT_FALSE(DeviceInfoUtil::GetOsVersion().empty());
}

// Makes a comparison independent of arrival order, for requests that leave in the same frame.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

class StatisticsRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's files.
        dir_ = std::filesystem::temp_directory_path() /
               ("glimmer-stats-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers from an earlier process with the same id would make the first start look like
        // a later one.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "data");
        devserver::Options o;
        o.statisticsLog = dir_ / "stats.log";
        server_ = std::make_unique<devserver::DevServer>(o);
        devserver::addStandardHandlers(*server_, o);
        // A fatal failure here keeps the test body from running without a server.
        ASSERT_GT(server_->start(), 0);
    }
    void TearDown() override {
        // The server goes first because its log lies in the directory removed next.
        server_.reset();
        std::filesystem::remove_all(dir_);
    }

    ServicesConfig services() const {
        ServicesConfig c;
        c.statistics = server_->baseUrl() + "/glimmerpop";
        c.remoteConfig = server_->baseUrl() + "/remote-config.json";
        c.channel = "tests";
        return c;
    }

    // One run of the game's service objects: start, a few frames, then quit.
    void run(const ServicesConfig& c, const std::function<void(engine::Engine&)>& during = {}) {
        engine::EngineConfig config;
        // The same directory in each run of a test is what lets the device identifier carry over
        // from one start to the next.
        config.dataDir = dir_ / "data";
        engine::Engine eng(config);
        GameConfig::setRunServices(c);
        createServiceObjects(eng.world());
        auto idle = [] { return HttpClient::RequestsInFlight() == 0; };
        // One frame has to pass before the wait: runFramesUntil tests its condition first, and
        // with no request made yet idle would be true at once.
        eng.frame();
        ASSERT_TRUE(testsupport::runFramesUntil(eng, idle, 10));
        if (during) during(eng);
        // Waits for whatever the callback sent, so that the request made on quit reaches the
        // server last.
        ASSERT_TRUE(testsupport::runFramesUntil(eng, idle, 10));
        eng.world().broadcastApplicationQuit();
        // No more frames run after the quit, so the client has to be told to finish the request
        // still under way. The pointer is null when no client exists.
        if (HttpClient* http = HttpClient::Existing()) http->finish(1.0);
    }

    // The actions the server received, in order of arrival (requests sent in one frame may
    // arrive in either order).
    std::vector<std::string> received() const {
        std::vector<std::string> actions;
        std::ifstream in(dir_ / "stats.log");
        std::string line;
        while (std::getline(in, line)) {
            // For "action=add_life&appver=", at + 7 skips "action=" and the next & lies at + 15,
            // so 15 - 7 = 8 characters are taken. Each logged line has to hold an action followed
            // by another parameter.
            const auto at = line.find("action=");
            actions.push_back(line.substr(at + 7, line.find('&', at) - at - 7));
        }
        return actions;
    }
    // Keeps the line ends, so a test can match "\n" to prove that nothing follows the last
    // parameter.
    std::string log() const {
        std::ifstream in(dir_ / "stats.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path dir_;
    std::unique_ptr<devserver::DevServer> server_;
};

TEST_F(StatisticsRunTest, FirstStartThenNextStart) {
    testsupport::LogCapture lines;
    run(services());
    EXPECT_EQ(sorted(received()), (std::vector<std::string>{"app_open", "new_install", "use_time"}));
    // This order is certain even though the first two may swap, because run() waits for them
    // before it quits.
    EXPECT_EQ(received().back(), "use_time");
    EXPECT_TRUE(lines.contains("statistic App Open"));
    EXPECT_TRUE(lines.contains("statistic App NewInstall"));
    EXPECT_TRUE(lines.contains("send statistic result ok"));
    run(services());
    const std::vector<std::string> all = received();
    ASSERT_EQ(all.size(), 5u);
    // The first three entries belong to the first run. The second adds no new_install, since the
    // data directory is already in use.
    EXPECT_EQ(std::vector<std::string>(all.begin() + 3, all.end()), (std::vector<std::string>{"app_open", "use_time"}));
    EXPECT_NE(log().find("&channel=tests&"), std::string::npos);
    EXPECT_NE(log().find("&type=app_env&"), std::string::npos);
}

TEST_F(StatisticsRunTest, DeviceIdIsMadeOnceAndKeptPrivate) {
    // Made in the directory that run() uses, so the searches below look for the identifier the run
    // really sends.
    const std::string id = DeviceInfoUtil::GetDeviceId(dir_ / "data");
    const std::filesystem::path file = dir_ / "data" / DeviceInfoUtil::kDeviceIdFile;
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits; what is left must be read and write for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(id.size(), 32u);
    // Without an engine nothing is cached: the same identifier comes back from the file.
    EXPECT_EQ(DeviceInfoUtil::GetDeviceId(dir_ / "data"), id);
    EXPECT_NE(DeviceInfoUtil::GetDeviceId(dir_ / "other"), id);
    // The identifier never reaches the log, neither the game's nor the server's.
    testsupport::LogCapture lines;
    run(services());
    EXPECT_FALSE(lines.contains(id));
    EXPECT_EQ(log().find(id), std::string::npos);
    // The parameter is in the log with # in place of its value, so the check above did not pass
    // merely because nothing arrived.
    EXPECT_NE(log().find("&mid=#"), std::string::npos);
}

TEST_F(StatisticsRunTest, NothingIsSentWhenTheSettingIsOffOrThereIsNoAddress) {
    run(services(), [](engine::Engine&) { StatisticsManager::setEnabled(false); });
    // The start went out before the switch; the quit did not.
    EXPECT_EQ(sorted(received()), (std::vector<std::string>{"app_open", "new_install"}));
    // Nothing turns the setting on again, and this run sends neither its start nor its quit: the
    // choice outlives the engine it was made in.
    run(services());
    EXPECT_EQ(received().size(), 2u);
    ServicesConfig noStatistics = services();
    noStatistics.statistics.reset();
    // The setting is on again before the quit, so only the missing address can keep use_time from
    // being sent.
    run(noStatistics, [](engine::Engine&) { StatisticsManager::setEnabled(true); });
    EXPECT_EQ(received().size(), 2u);
}

TEST_F(StatisticsRunTest, EventsCarryTheirExtraValues) {
    run(services(), [](engine::Engine& eng) {
        // SendAdsEvent is given no extra values; the 14 expected as its ex1 comes from this
        // preference.
        eng.prefs().setInt("OpenLevel", 14);
        StatisticsManager::Instance()->Send("gold_env", "get_more_ball", {"14", "8"});
        StatisticsManager::Instance()->SendAdsEvent("ad_env", "show_level_end_insert");
    });
    const std::string text = log();
    EXPECT_NE(text.find("action=get_more_ball&"), std::string::npos);
    EXPECT_NE(text.find("&type=gold_env&user_country="), std::string::npos);
    // The line end right after ex2 shows that no third extra value was added.
    EXPECT_NE(text.find("&ex1=14&ex2=8\n"), std::string::npos);
    EXPECT_NE(text.find("action=show_level_end_insert&"), std::string::npos);
    EXPECT_NE(text.find("&type=ad_env&user_country=" + StatisticsManager::EncodeStr(DeviceInfoUtil::GetCountry()) + "&ex1=14\n"),
              std::string::npos);
}

}  // namespace
}  // namespace services
