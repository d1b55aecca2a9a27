#pragma once
// The command line of the game binary.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    std::optional<std::uint64_t> seed;
    std::filesystem::path dataDir;
    std::optional<int> level;
    std::filesystem::path levelFile;
    std::filesystem::path editFile;  // opens the level editor on this file
    std::filesystem::path script;
    std::filesystem::path config;  // the services file; empty: the default one
    int width = 540;
    int height = 960;
    bool sizeGiven = false;  // --size was on the command line (else a window takes its remembered size)
    bool fullscreen = false;
    bool frameStats = false;
    bool help = false;
    bool version = false;
};

struct ParsedCommandLine {
    Options options;
    std::string error;  // empty when the command line is good
};

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);
std::string usage();

}  // namespace app
