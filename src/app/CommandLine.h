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
    int width = 540;
    int height = 960;
    bool fullscreen = false;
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
