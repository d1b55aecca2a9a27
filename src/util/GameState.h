#pragma once
// The one game state the whole game shares, by its numbered values. It sits at the bottom of the
// gameplay folders so that every one of them can name it; flow's GameEvent holds it and is the only
// one to change it (util/GameFlow.h is how the folders below flow read it and report to it).

#include <array>
#include <optional>
#include <string_view>

namespace util {

enum class GameState {
    Loading = 0,
    Map = 1,
    PlayMenu = 2,
    Playing = 3,
    Highscore = 4,
    OutOfMoves = 5,
    GameOver = 6,
    PreFailed = 7,
    Pause = 8,
    WinProccess = 9,
    WinBanner = 10,
    WinMenu = 11,
    WaitForPopup = 12,
    WaitAfterClose = 13,
    BlockedGame = 14,
    Tutorial = 15,
    PrePlayBanner = 16,
    WaitForTarget2 = 17,
};

inline constexpr std::array<std::string_view, 18> kGameStateNames = {
    "Loading",  "Map",         "PlayMenu",     "Playing",        "Highscore",   "OutOfMoves",
    "GameOver", "PreFailed",   "Pause",        "WinProccess",    "WinBanner",   "WinMenu",
    "WaitForPopup", "WaitAfterClose", "BlockedGame", "Tutorial", "PrePlayBanner", "WaitForTarget2",
};

constexpr std::string_view gameStateName(GameState s) { return kGameStateNames[static_cast<std::size_t>(s)]; }

constexpr std::optional<GameState> gameStateFromName(std::string_view name) {
    for (std::size_t i = 0; i < kGameStateNames.size(); ++i)
        if (kGameStateNames[i] == name) return static_cast<GameState>(i);
    return std::nullopt;
}

}  // namespace util
