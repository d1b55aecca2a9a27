/*
 * Locates, reads and parses the services file. loadServicesConfig() reads the text and passes it
 * to parseServicesConfig(), which checks each key on its own, so one bad entry is logged and
 * leaves the others usable.
 */
#include "services/ServicesConfig.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "services/HttpClient.h"

namespace services {

// A variable that is set but empty counts as unset. With XDG_CONFIG_HOME empty and HOME=/home/user
// the result is /home/user/.config/glimmer-pop/services.json; with neither, the current directory
// is the base.
std::filesystem::path defaultServicesFile() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".config";
    else
        base = std::filesystem::current_path();
    return base / "glimmer-pop" / "services.json";
}

namespace {

// Leaves out untouched, and so the service off, when the key is missing or its value is unusable.
// The type is tested first because get<std::string>() throws on other JSON types.
void readAddress(const nlohmann::json& j, const char* key, std::optional<std::string>& out, const std::string& source) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_string() || !isWebAddress(it->get<std::string>())) {
        engine::Log::warning(source + ": \"" + key + "\" must be an http or https address; that service stays off");
        return;
    }
    out = it->get<std::string>();
}

}  // namespace

ServicesConfig parseServicesConfig(const std::string& text, const std::string& source) {
    ServicesConfig c;
    // Parsing without exceptions turns malformed text into a value that is not an object, so both
    // cases end in the same error.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        engine::Log::error(source + ": not a JSON object; every service stays off");
        return c;
    }
    readAddress(j, "statistics", c.statistics, source);
    readAddress(j, "remote_config", c.remoteConfig, source);
    readAddress(j, "social", c.social, source);
    readAddress(j, "ads", c.ads, source);
    if (auto it = j.find("channel"); it != j.end()) {
        if (it->is_string())
            c.channel = it->get<std::string>();
        else
            engine::Log::warning(source + ": \"channel\" must be text");
    }
    if (auto it = j.find("show_debug_log"); it != j.end()) {
        if (it->is_boolean())
            c.showDebugLog = it->get<bool>();
        else
            engine::Log::warning(source + ": \"show_debug_log\" must be true or false");
    }
    // Reports misspelled keys, which would otherwise silently leave a service off. A new key must
    // be added to this list too.
    for (const auto& [key, value] : j.items())
        if (key != "statistics" && key != "remote_config" && key != "social" && key != "ads" && key != "channel" &&
            key != "show_debug_log")
            engine::Log::warning(source + ": unknown key \"" + key + "\" ignored");
    return c;
}

std::optional<ServicesConfig> loadServicesConfig(const std::filesystem::path& file, bool named, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        // Only a file the user named is an error. Otherwise the result is an empty configuration,
        // which callers can tell from nullopt.
        if (named) {
            error = file.string() + ": cannot read the services file";
            return std::nullopt;
        }
        engine::Log::info("services: no services file at " + file.string() + "; the game sends nothing");
        return ServicesConfig{};
    }
    std::stringstream text;
    text << in.rdbuf();
    ServicesConfig c = parseServicesConfig(text.str(), file.string());
    c.file = file;
    engine::Log::info("services: " + file.string() + (c.statistics ? "; statistics on" : "; statistics off") +
                      (c.remoteConfig ? ", remote configuration on" : ", remote configuration off"));
    return c;
}

}  // namespace services
