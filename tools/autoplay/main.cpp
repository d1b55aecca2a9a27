// Plays the game headless with the automated player, inside the game exactly as the game binary
// sets it up, and prints the run as a script for the scripted driver (the summary goes to stderr):
//   glimmer-autoplay LEVEL [win|lose] [SEED]   one level, opened directly
//   glimmer-autoplay journey [SEED]            a new player's first session from the map: level 1
//                                              won, back on the map, level 2 lost, the continue
//                                              offer taken once, lost again, the offer declined

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <unistd.h>

#include "AutoPlayer.h"
#include "app/Game.h"
#include "engine/Engine.h"
#include "flow/GameEvent.h"

namespace {

// The journey, step by step; false at the first step that cannot be taken.
bool journey(autoplay::AutoPlayer& player, std::string& out) {
    using autoplay::Goal;
    auto playLevel = [&](Goal goal) {
        const autoplay::PlayResult r = player.play(goal);
        out += autoplay::AutoPlayer::script(r);
        return goal == Goal::Win ? r.won : r.lost;
    };
    player.wait(1, out);
    if (!player.click("Level1", out)) return false;
    player.wait(0.5f, out);
    if (!player.click("Play", out) || !player.until("Playing", 30, out) || !playLevel(Goal::Win)) return false;
    if (!player.until("WinMenu", 60, out)) return false;
    player.wait(1.5f, out);
    if (!player.click("GoToMap", out)) return false;
    player.wait(1.5f, out);
    if (!player.click("Level2", out)) return false;
    player.wait(0.5f, out);
    if (!player.click("Play", out) || !player.until("Playing", 30, out) || !playLevel(Goal::Lose)) return false;
    if (!player.until("PreFailed", 30, out)) return false;
    player.wait(0.5f, out);
    if (!player.click("Play", out) || !player.until("Playing", 30, out) || !playLevel(Goal::Lose)) return false;
    if (!player.until("PreFailed", 30, out)) return false;
    player.wait(0.5f, out);
    if (!player.click("CloseMenu", out)) return false;
    player.wait(0.5f, out);
    return player.click("CloseMenu", out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: glimmer-autoplay LEVEL [win|lose] [SEED] | glimmer-autoplay journey [SEED]\n";
        return 2;
    }
    const bool isJourney = std::string(argv[1]) == "journey";
    const bool lose = !isJourney && argc > 2 && std::string(argv[2]) == "lose";
    app::Options options;
    options.headless = true;
    if (!isJourney) options.level = std::stoi(argv[1]);
    const int seedArg = isJourney ? 2 : 3;
    options.seed = argc > seedArg ? std::stoull(argv[seedArg]) : 0;
    // A fresh profile, as a scripted run with its own --data-dir starts.
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("glimmer-autoplay-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    options.dataDir = dataDir;

    app::Game game(options, argv[0]);
    autoplay::PlayResult result;
    std::string journeyScript;
    bool journeyDone = false;
    game.setSessionRunner([&](engine::Engine& eng, const std::function<bool()>& runFrame) {
        autoplay::AutoPlayer player(eng, [&runFrame] { runFrame(); });
        if (isJourney) {
            journeyDone = journey(player, journeyScript);
            return 0;
        }
        // As the script's first line: `until Playing`.
        while (flow::GameEvent::GameStatus() != flow::GameState::Playing && eng.unscaledTime() < 30)
            if (!runFrame()) return 1;
        result = player.play(lose ? autoplay::Goal::Lose : autoplay::Goal::Win);
        return 0;
    });
    const int status = game.run();
    std::filesystem::remove_all(dataDir);
    if (status != 0) return status;
    if (isJourney) {
        std::cout << journeyScript;
        std::cerr << "journey: " << (journeyDone ? "done" : "stopped early") << "\n";
        return journeyDone ? 0 : 1;
    }
    std::cout << autoplay::AutoPlayer::script(result);
    std::cerr << "level " << *options.level << ": " << result.finalState << " after " << result.shots.size()
              << " shots, score " << result.score << ", stars " << result.stars
              << (result.stopReason.empty() ? "" : " (" + result.stopReason + ")") << "\n";
    return (lose ? result.lost : result.won) ? 0 : 1;
}
