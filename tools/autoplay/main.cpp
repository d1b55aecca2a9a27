// Plays a shipped level headless with the automated player, inside the game exactly as the game
// binary sets it up, and prints the run as a script for the scripted driver:
// `glimmer-autoplay LEVEL [win|lose] [SEED]`. The summary goes to stderr.

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <unistd.h>

#include "AutoPlayer.h"
#include "app/Game.h"
#include "engine/Engine.h"
#include "flow/GameEvent.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: glimmer-autoplay LEVEL [win|lose] [SEED]\n";
        return 2;
    }
    const bool lose = argc > 2 && std::string(argv[2]) == "lose";
    app::Options options;
    options.headless = true;
    options.level = std::stoi(argv[1]);
    options.seed = argc > 3 ? std::stoull(argv[3]) : 0;
    // A fresh profile, as a scripted run with its own --data-dir starts.
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("glimmer-autoplay-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    options.dataDir = dataDir;

    app::Game game(options, argv[0]);
    autoplay::PlayResult result;
    game.setSessionRunner([&](engine::Engine& eng, const std::function<bool()>& runFrame) {
        // As the script's first line: `until Playing`.
        while (flow::GameEvent::GameStatus() != flow::GameState::Playing && eng.unscaledTime() < 30)
            if (!runFrame()) return 1;
        autoplay::AutoPlayer player(eng, [&runFrame] { runFrame(); });
        result = player.play(lose ? autoplay::Goal::Lose : autoplay::Goal::Win);
        return 0;
    });
    const int status = game.run();
    std::filesystem::remove_all(dataDir);
    if (status != 0) return status;
    std::cout << autoplay::AutoPlayer::script(result);
    std::cerr << "level " << *options.level << ": " << result.finalState << " after " << result.shots.size()
              << " shots, score " << result.score << ", stars " << result.stars
              << (result.stopReason.empty() ? "" : " (" + result.stopReason + ")") << "\n";
    return (lose ? result.lost : result.won) ? 0 : 1;
}
