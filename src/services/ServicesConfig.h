#pragma once
// Where the game's outside services are: the services file, one JSON object,
// $XDG_CONFIG_HOME/glimmer-pop/services.json (or ~/.config/...), or the file given with --config:
//
//   { "statistics":    "http://127.0.0.1:8080/glimmerpop",      base address of the beacon
//     "remote_config": "http://127.0.0.1:8080/remote-config.json",
//     "social":        "...", "ads": "...",                      for the social and ad layers
//     "channel":       "desktop",                                sent with every event
//     "show_debug_log": true }
//
// A missing key turns its service off; with no file the game sends nothing. Addresses must be
// http or https; anything else is ignored with a warning, as is a key of the wrong type.

#include <filesystem>
#include <optional>
#include <string>

namespace services {

struct ServicesConfig {
    std::optional<std::string> statistics;
    std::optional<std::string> remoteConfig;
    std::optional<std::string> social;
    std::optional<std::string> ads;
    std::string channel;
    bool showDebugLog = true;
    // The file the values came from; empty when there was none.
    std::filesystem::path file;
};

// $XDG_CONFIG_HOME/glimmer-pop/services.json, or ~/.config/glimmer-pop/services.json.
std::filesystem::path defaultServicesFile();

// The services of a JSON text; problems are logged under the name `source`. A text that is not
// a JSON object gives no services at all.
ServicesConfig parseServicesConfig(const std::string& text, const std::string& source);

// Reads the file. A missing default file is normal (logged once: nothing is sent); a file named
// on the command line that cannot be read is an error: nullopt and the reason in `error`.
std::optional<ServicesConfig> loadServicesConfig(const std::filesystem::path& file, bool named, std::string& error);

}  // namespace services
