#pragma once
// One run of the game: sets up the engine, the display and the scenes from the command line, then
// plays interactively or runs a scripted session.

#include <string>

#include "app/CommandLine.h"

namespace app {

class Game {
public:
    Game(Options options, std::string argv0);
    // Returns the process exit status.
    int run();

private:
    Options options_;
    std::string argv0_;
};

// $XDG_DATA_HOME/glimmer-pop, or ~/.local/share/glimmer-pop.
std::filesystem::path defaultDataDir();

}  // namespace app
