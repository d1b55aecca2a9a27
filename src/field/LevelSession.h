#pragma once
// The level in play as one piece of plain data, owned by the game scene (LevelSessionHolder puts
// it in the engine's registry while the scene lives): the level's settings, the grid, the
// palettes, the moves, the goal counter, the score and stars, the boosts bought for this play and
// the game state. The field's components read and change it through LevelData and the controller.
//
// Every operation is a plain function of the session, so a play can be copied, replayed and
// checked without the engine.

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "field/FieldGrid.h"
#include "field/FieldRules.h"
#include "field/GameTypes.h"
#include "field/ItemKind.h"
#include "field/TargetManager.h"
#include "util/GameState.h"

namespace field {

// What a level file sets.
struct LevelSettings {
    int level = 1;
    TargetType goal = TargetType::Top;
    int maxCols = grid::kColumns;
    int maxRows = grid::kLevelRows;
    float limit = 40;  // moves
    int colors = 0;    // "COLOR LIMIT": only for the fallback palette
    rules::StarThresholds stars{};
    std::array<int, 4> powerups{};  // offer flags of FIRE, GROW, WATER, TRIPLE
    std::vector<int> codes;         // the cell table, 70 rows of 11
    int cubCount = 0;               // animal balls of the grid rows the file gives
};

struct LevelSession {
    LevelSettings settings;
    FieldGrid grid;
    // The level's colours under keys 0, 1, 2, ... in the order found; random balls draw from it.
    std::map<int, ItemColor> palette;
    // The colours still on the field; the launcher's balls draw from it when it has any.
    std::map<int, ItemColor> coloursInPlay;
    float movesLeft = 40;
    rules::GoalProgress goal{};
    int score = 0;
    int stars = 0;
    std::array<bool, 4> boosts{};  // by BoostType
    util::GameState state = util::GameState::WaitForPopup;

    // The goal manager the live field counts with; none until a level file names its goal.
    std::optional<TargetManager> targetManager;
    // Why the level's read failed ("Levels/3:7: ..."); empty after a read that succeeded.
    std::string lastError;
    // The field controller's stage of the level (always 1: the levels have one).
    int stage = 1;
    // The aim line ignores the pointer (a tutorial step or a test holds it).
    bool stopControl = false;
    // Where the last shot came to a stop before it was seated.
    FieldPoint lastBall{};
    // A swap of the launcher balls is moving: the launcher cells ignore what touches them.
    bool waitForAnim = false;
    // The balls show their colour symbols (the player's setting, read at the start of the level).
    bool showSymbols = true;

    // A session with nothing read yet: no cell filled, no size, the default moves.
    static LevelSession unread() {
        LevelSession s;
        s.settings.maxCols = 0;
        s.settings.maxRows = 0;
        s.settings.limit = s.movesLeft;
        s.settings.codes.assign(static_cast<std::size_t>(grid::kColumns * grid::kLevelRows), 0);
        return s;
    }

    // A session at the start of a play of `settings`: the grid the builder lays out, the goal
    // with the target stars of a Top level's empty first-row cells already counted, all moves.
    static LevelSession begin(LevelSettings settings, std::map<int, ItemColor> palette, const std::vector<ItemKind>& items) {
        LevelSession s;
        s.grid = FieldGrid::fromLevel(settings.codes, items, settings.goal);
        s.goal = rules::goalAtLoad(settings.goal, settings.cubCount, FieldGrid::emptyTopCells(settings.codes, settings.goal));
        s.movesLeft = std::max(settings.limit, 0.0f);
        s.palette = std::move(palette);
        s.settings = std::move(settings);
        return s;
    }

    bool boost(BoostType b) const { return boosts[static_cast<std::size_t>(b)]; }
    void setBoost(BoostType b, bool on) { boosts[static_cast<std::size_t>(b)] = on; }

    // A shot that costs a move; the moves never go below 0.
    void spendMove() { movesLeft = std::max(movesLeft - 1, 0.0f); }
    // Moves bought after running out.
    void addMoves(float moves) { movesLeft = std::max(movesLeft + moves, 0.0f); }

    // Points scored. The stars follow once a frame (refreshStars), as the field controller counts
    // them: a rescue in the frame that passes the first threshold still sees no star.
    void addScore(int points) { score += points; }
    void refreshStars() { stars = rules::starsFor(score, stars, settings.stars); }
    float progress() const { return rules::progressValue(score, settings.stars); }

    // A ball that left the field, removed or dropped, with what it counts toward the goal.
    void ballLeft(GridCell cell) {
        if (const FieldBall* b = grid.at(cell)) goal = rules::countLeaving(goal, *b, stars);
        grid.clear(cell);
    }
    // The goal as the field now stands (a cleared round field, an empty Top field); counted only
    // while the game is playing.
    void countFieldState() {
        if (state == util::GameState::Playing) goal = rules::countFieldState(goal, grid);
    }
    bool levelComplete() const { return rules::levelComplete(goal, stars); }

    rules::Verdict verdict(bool block, bool ballInFlight) const {
        return rules::frameVerdict(goal, stars,
                                   {.playing = state == util::GameState::Playing,
                                    .blockedGame = state == util::GameState::BlockedGame,
                                    .block = block,
                                    .movesLeft = movesLeft,
                                    .ballInFlight = ballInFlight});
    }
};

}  // namespace field
