// The services file: keys that turn services on, missing keys that leave them off, and values the
// game refuses (not http(s), wrong types, not a JSON object).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "services/ServicesConfig.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"

namespace services {
namespace {

// JSON text goes through parseServicesConfig and files through loadServicesConfig, and the tests
// look at which optional addresses come out set. A bad value does not stop the parse: it leaves
// its service unset and logs a warning. A missing file is an error only when the caller's flag
// says the file is required.
TEST(ServicesConfigTest, KeysTurnServicesOn) {
    const ServicesConfig c = parseServicesConfig(R"({"statistics": "http://127.0.0.1:8080/glimmerpop",
        "remote_config": "https://config.example/remote.json", "channel": "itch", "show_debug_log": false})", "s.json");
    EXPECT_EQ(c.statistics, "http://127.0.0.1:8080/glimmerpop");
    EXPECT_EQ(c.remoteConfig, "https://config.example/remote.json");
    EXPECT_FALSE(c.social);
    EXPECT_FALSE(c.ads);
    EXPECT_EQ(c.channel, "itch");
    EXPECT_FALSE(c.showDebugLog);
}

TEST(ServicesConfigTest, BadValuesLeaveTheirServiceOff) {
    struct Case {
        const char* text;
        const char* warning;
    };
    // In the "stats" case the address itself is valid, so only the unknown key keeps the service
    // off.
    const Case cases[] = {
        {R"({"statistics": "file:///tmp/x"})", "\"statistics\" must be an http or https address"},
        {R"({"remote_config": 12})", "\"remote_config\" must be an http or https address"},
        {R"({"social": "ftp://host/"})", "\"social\" must be an http or https address"},
        {R"({"show_debug_log": "yes"})", "\"show_debug_log\" must be true or false"},
        {R"({"stats": "http://127.0.0.1/"})", "unknown key \"stats\""},
        {R"(["http://127.0.0.1/"])", "not a JSON object"},
        {"statistics=http://127.0.0.1/", "not a JSON object"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so a warning from an earlier one cannot satisfy this check.
        testsupport::LogCapture log(engine::LogLevel::Warning);
        const ServicesConfig parsed = parseServicesConfig(c.text, "s.json");
        EXPECT_FALSE(parsed.statistics || parsed.remoteConfig || parsed.social || parsed.ads) << c.text;
        // A refused value falls back to true, the default, and not to false.
        EXPECT_TRUE(parsed.showDebugLog) << c.text;
        EXPECT_TRUE(log.contains(c.warning)) << c.text;
    }
}

TEST(ServicesConfigTest, DefaultFileAndMissingFiles) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("glimmer-services-" + std::to_string(::getpid()));
    // Redirected before the default path is asked for, so the test never reads the user's own
    // services file. The directory does not exist yet, which the missing-file checks need.
    testsupport::ScopedEnv xdg("XDG_CONFIG_HOME", dir.c_str());
    EXPECT_EQ(defaultServicesFile(), dir / "glimmer-pop" / "services.json");
    std::string error;
    testsupport::LogCapture log;
    // With false, a missing file still gives a configuration, with its services off. The same
    // absence with true, below, gives none and fills in the error.
    auto none = loadServicesConfig(defaultServicesFile(), false, error);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->statistics);
    EXPECT_TRUE(log.contains("no services file at"));
    EXPECT_FALSE(loadServicesConfig(dir / "missing.json", true, error));
    EXPECT_NE(error.find("cannot read the services file"), std::string::npos);
    std::filesystem::create_directories(dir / "glimmer-pop");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream(dir / "glimmer-pop" / "services.json") << R"({"statistics": "http://127.0.0.1:1/glimmerpop"})";
    auto some = loadServicesConfig(defaultServicesFile(), false, error);
    ASSERT_TRUE(some);
    EXPECT_EQ(some->statistics, "http://127.0.0.1:1/glimmerpop");
    EXPECT_EQ(some->file, defaultServicesFile());
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace services
