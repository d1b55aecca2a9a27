#pragma once
// One run of the game: sets up the engine, the display and the scenes from the command line, then
// plays interactively or runs a scripted session.

#include <functional>
#include <string>

#include "app/CommandLine.h"

namespace engine {
class Engine;
}

namespace app {

// Drives a session in place of a script or a player: gets the engine and the game's own frame
// step (false once the window is closed) and returns the exit status.
using SessionRunner = std::function<int(engine::Engine&, const std::function<bool()>& runFrame)>;

class Game {
public:
    Game(Options options, std::string argv0);
    // Returns the process exit status.
    int run();
    // Tools (the automated player) run their own session in the game exactly as it is set up.
    void setSessionRunner(SessionRunner runner) { runner_ = std::move(runner); }

private:
    Options options_;
    std::string argv0_;
    SessionRunner runner_;
};

// $XDG_DATA_HOME/glimmer-pop, or ~/.local/share/glimmer-pop.
std::filesystem::path defaultDataDir();

}  // namespace app
