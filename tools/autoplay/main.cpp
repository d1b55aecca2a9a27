// Plays the game headless with the automated player, inside the game exactly as the game binary
// sets it up, and prints the run as a script for the scripted driver (the summary goes to stderr):
//   glimmer-autoplay LEVEL [win|lose] [SEED]   one level, opened directly
//   glimmer-autoplay journey [SEED]            a new player's first session from the map: level 1
//                                              won, back on the map, level 2 lost, the continue
//                                              offer taken once, lost again, the offer declined
//   glimmer-autoplay --simulate LEVEL win|lose [--seed S]
//                                              the level played on the field rules alone (no
//                                              engine, no script): a summary line on stderr
//   glimmer-autoplay --simulate 1-100 win --seeds 0-99 --runs-out FILE
//                                              every level over every seed, simulated: one
//                                              record a run (the soak's JSON lines) to FILE
// `--record FILE` (after the other arguments) also writes a level's outcome to FILE as one JSON
// object, for tools/soak: level, seed, goal, the end state and why the player stopped, shots,
// moves, the balls left on the field, stars and score. A simulated level's record says
// "simulated": true and its state is "Won" or "Lost" (or "Stopped").

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "AutoPlayer.h"
#include "SimulatedLevelFile.h"
#include "SimulatedPlayer.h"
#include "app/Game.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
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
    // An interstitial may come with a menu state: the player closes it like any panel.
    auto closeAd = [&] {
        if (player.click("AdClose", out)) player.wait(0.5f, out);
    };
    player.wait(1, out);
    if (!player.click("Level1", out)) return false;
    player.wait(0.5f, out);
    if (!player.click("Play", out) || !player.until("Playing", 30, out) || !playLevel(Goal::Win)) return false;
    if (!player.until("WinMenu", 60, out)) return false;
    player.wait(1.5f, out);
    closeAd();
    if (!player.click("GoToMap", out)) return false;
    player.wait(1.5f, out);
    closeAd();
    if (!player.click("Level2", out)) return false;
    player.wait(0.5f, out);
    if (!player.click("Play", out) || !player.until("Playing", 30, out) || !playLevel(Goal::Lose)) return false;
    if (!player.until("PreFailed", 30, out)) return false;
    player.wait(0.5f, out);
    if (!player.click("Play", out) || !player.until("Playing", 30, out) || !playLevel(Goal::Lose)) return false;
    if (!player.until("PreFailed", 30, out)) return false;
    player.wait(0.5f, out);
    closeAd();
    if (!player.click("CloseMenu", out)) return false;
    player.wait(0.5f, out);
    closeAd();
    return player.click("CloseMenu", out);
}

bool writeRecord(const std::string& file, int level, std::uint64_t seed, bool lose, const autoplay::PlayResult& r) {
    const nlohmann::ordered_json record = {{"level", level},           {"seed", seed},
                                   {"goal", lose ? "lose" : "win"}, {"state", r.finalState},
                                   {"reason", r.stopReason},   {"shots", r.shots.size()},
                                   {"moves_limit", r.movesLimit}, {"moves_left", r.movesLeft},
                                   {"balls_left", r.ballsLeft}, {"stars", r.stars},
                                   {"score", r.score}};
    std::ofstream out(file, std::ios::trunc);
    out << record.dump() << '\n';
    return static_cast<bool>(out);
}

// Takes `NAME VALUE` out of the arguments.
std::string takeOption(std::vector<std::string>& args, const char* name) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == name) {
            std::string value = args[i + 1];
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            return value;
        }
    return {};
}

std::string takeRecordOption(std::vector<std::string>& args) { return takeOption(args, "--record"); }

// "3", "1-20", "1-5,9": the numbers named.
std::optional<std::vector<std::uint64_t>> parseList(const std::string& text) {
    std::vector<std::uint64_t> out;
    std::stringstream parts(text);
    std::string part;
    while (std::getline(parts, part, ',')) {
        std::uint64_t a = 0, b = 0;
        char dash = 0;
        std::stringstream in(part);
        if (!(in >> a)) return std::nullopt;
        b = a;
        if (in >> dash && (dash != '-' || !(in >> b))) return std::nullopt;
        if (b < a) return std::nullopt;
        for (std::uint64_t n = a; n <= b; ++n) out.push_back(n);
    }
    if (out.empty()) return std::nullopt;
    return out;
}

// `--simulate LEVELS win|lose [--seed S | --seeds A-B] [--record FILE | --runs-out FILE]`: the
// levels played on the field rules, every level over every seed. One level and seed prints its
// summary line (and `--record` writes its record); `--runs-out` writes one record a run as JSON
// lines in the soak's format, for the difficulty report.
int simulate(const std::vector<std::string>& args, const std::string& seedText, const std::string& recordFile,
             const std::string& runsFile) {
    const std::optional<std::vector<std::uint64_t>> levels = args.size() > 2 ? parseList(args[2]) : std::nullopt;
    const std::optional<std::vector<std::uint64_t>> seeds = parseList(seedText.empty() ? "0" : seedText);
    if (!levels || !seeds || (args.size() > 3 && args[3] != "win" && args[3] != "lose")) {
        std::cerr << "usage: glimmer-autoplay --simulate LEVELS win|lose [--seed S | --seeds A-B] [--record FILE]"
                     " [--runs-out FILE]\n";
        return 2;
    }
    const bool lose = args.size() > 3 && args[3] == "lose";
    const std::filesystem::path assets = engine::Resources::locateAssets(args[0].c_str());
    const bool one = levels->size() == 1 && seeds->size() == 1;
    std::ofstream runs;
    if (!runsFile.empty()) runs.open(runsFile, std::ios::trunc);
    int status = 0;
    for (std::uint64_t levelNumber : *levels)
        for (std::uint64_t seed : *seeds) {
            const int level = static_cast<int>(levelNumber);
            std::string error;
            std::optional<field::LevelSimulation> sim = autoplay::simulateLevel(assets, level, seed, error);
            if (!sim) {
                std::cerr << "level " << level << ": " << error << "\n";
                return 2;
            }
            const autoplay::SimulatedPlay r =
                autoplay::SimulatedPlayer(*sim).play(lose ? autoplay::SimGoal::Lose : autoplay::SimGoal::Win);
            const std::string state = r.won ? "Won" : r.lost ? "Lost" : "Stopped";
            if (!(lose ? r.lost : r.won)) status = 1;
            if (one)
                std::cerr << "level " << level << " (simulated): " << state << " after " << r.shots << " shots, score "
                          << r.score << ", stars " << r.stars << (r.stopReason.empty() ? "" : " (" + r.stopReason + ")") << "\n";
            if (one && !recordFile.empty()) {
                const nlohmann::ordered_json record = {{"level", level},          {"seed", seed},
                                                       {"goal", lose ? "lose" : "win"}, {"state", state},
                                                       {"reason", r.stopReason},  {"shots", r.shots},
                                                       {"moves_limit", r.movesLimit}, {"moves_left", r.movesLeft},
                                                       {"balls_left", r.ballsLeft}, {"stars", r.stars},
                                                       {"score", r.score},        {"simulated", true}};
                std::ofstream out(recordFile, std::ios::trunc);
                out << record.dump() << '\n';
                if (!out) {
                    std::cerr << "cannot write " << recordFile << "\n";
                    return 2;
                }
            }
            if (runs.is_open()) {
                const bool reached = lose ? r.lost : r.won;
                const nlohmann::ordered_json record = {{"level", level},
                                                       {"seed", seed},
                                                       {"outcome", r.won ? "won" : r.lost ? "lost" : "unwinnable"},
                                                       {"moves_used", r.movesLimit - r.movesLeft},
                                                       {"moves_limit", r.movesLimit},
                                                       {"stars", r.stars},
                                                       {"score", r.score},
                                                       {"shots", r.shots},
                                                       {"state", state},
                                                       {"detail", reached ? "" : r.stopReason},
                                                       {"simulated", true}};
                runs << record.dump() << '\n';
            }
        }
    if (runs.is_open() && !runs) {
        std::cerr << "cannot write " << runsFile << "\n";
        return 2;
    }
    return one ? status : 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    const std::string recordFile = takeRecordOption(args);
    if (args.size() > 1 && args[1] == "--simulate") {
        std::string seeds = takeOption(args, "--seed");
        if (const std::string range = takeOption(args, "--seeds"); !range.empty()) seeds = range;
        const std::string runsFile = takeOption(args, "--runs-out");
        return simulate(args, seeds, recordFile, runsFile);
    }
    argc = static_cast<int>(args.size());
    if (argc < 2) {
        std::cerr << "usage: glimmer-autoplay LEVEL [win|lose] [SEED] [--record FILE] | glimmer-autoplay journey [SEED]"
                     " | glimmer-autoplay --simulate LEVEL win|lose [--seed S] [--record FILE]\n";
        return 2;
    }
    const bool isJourney = args[1] == "journey";
    const bool lose = !isJourney && argc > 2 && args[2] == "lose";
    app::Options options;
    options.headless = true;
    if (!isJourney) options.level = std::stoi(args[1]);
    const int seedArg = isJourney ? 2 : 3;
    options.seed = argc > seedArg ? std::stoull(args[static_cast<std::size_t>(seedArg)]) : 0;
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
    if (!recordFile.empty() && !writeRecord(recordFile, *options.level, options.seed.value_or(0), lose, result)) {
        std::cerr << "cannot write " << recordFile << "\n";
        return 2;
    }
    return (lose ? result.lost : result.won) ? 0 : 1;
}
