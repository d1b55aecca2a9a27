#pragma once
// The rules of the field as plain functions over a FieldGrid: the neighbours of a cell, the cell a
// stopped shot is seated in, the colour group a seated shot removes, the groups left without
// support, the goal check and the stars. They answer exactly what the live field finds with its
// physics queries on the ball objects (the field cross-check test holds the two side by side), so
// the automated player can look ahead on a copy of the grid without stepping the engine.
//
// Where the live field's answer depends on the order in which it meets balls, these functions
// meet them in the same order: the balls' creation order (FieldBall::order), and cells in row
// order.

#include <optional>
#include <vector>

#include "field/FieldGrid.h"
#include "field/GameTypes.h"
#include "field/ItemKind.h"

namespace field::rules {

// ---- neighbours ---------------------------------------------------------------------------------

// The up to six cells touching `cell` inside the grid: the row above, the own row, the row below,
// each left to right. On an even row the rows above and below give columns c - 1 and c; on an odd
// row c and c + 1.
std::vector<GridCell> neighbours(const FieldGrid& grid, GridCell cell);
bool adjacent(GridCell a, GridCell b);
// The occupied neighbours, in the field's enumeration order.
std::vector<GridCell> neighbourBalls(const FieldGrid& grid, GridCell cell);

// ---- seating a shot -----------------------------------------------------------------------------

// The cells whose colliders are on when a flying ball stops: the top row (every cell on a round
// field), and the touched ball's cell with its neighbours when the ball stopped on a ball.
std::vector<GridCell> openCellsAtStop(const FieldGrid& grid, TargetType goal, std::optional<GridCell> touched);

// The free cell a ball that stopped at `stop` is seated in, searching as the ball does: the open
// cells whose box lies within 0.1 (nearest first), then within 0.2, 0.4, ... (in row order); the
// highest free cell met in one search step wins, the last met between equals. Once the radius
// passes 0.7 every cell counts as open. Nothing when the grid has no free cell at all.
// A round field turns: `fieldTurnDegrees` (counter-clockwise) says how far, so that "highest"
// is measured on the screen; `stop` is always in the grid's own frame.
std::optional<GridCell> seatCell(const FieldGrid& grid, FieldPoint stop, const std::vector<GridCell>& open,
                                 float fieldTurnDegrees = 0);

// The free cells a shot can end in: those touching a ball, and the free cells of the top row
// (every free cell on a round field is reached only beside a ball). In row order.
std::vector<GridCell> candidateSeats(const FieldGrid& grid, TargetType goal);

// ---- the colour group ---------------------------------------------------------------------------

// Whether a ball can belong to a colour group: plain balls (the steel ball is a plain ball of the
// colour Unbreakable) and animal balls. Ice, lightning and cloud balls (Breakable), power-up balls
// (Extra) and the centre ball (Rotation) never match.
bool matchable(const FieldBall& ball);

struct ColourGroup {
    // The balls as the search lists them, the seated ball first. A ball touching the seated ball
    // that an earlier flood already reached is listed again, as the live search does; the list's
    // length sets the settling delay.
    std::vector<GridCell> found;
    // The same balls once each, in the order they are removed.
    std::vector<GridCell> balls;
    // The group reaches the threshold (3, or 2 for the colour-boost ball) and is removed.
    bool removes = false;
};

// The group of the ball seated at `seated`: every ball tagged "Ball" touching it that matches its
// colour (any colour for the colour-boost ball), then, from each of those, the flood through
// touching balls of exactly that ball's colour.
ColourGroup colourGroup(const FieldGrid& grid, GridCell seated, bool colorBoost = false);

// ---- support ------------------------------------------------------------------------------------

// The groups of balls no longer held, in the order the settling finds them. A ball is held when
// it is in row 0 (Top and RescuePets fields hang from the top) or, on a Round field, when it
// touches the centre ball; a group is held when the search from one of its balls reaches a held
// ball. The search passes only through balls tagged "Ball": a lightning or cloud ball can be held
// itself and falls with a group it hangs on, but holds nothing up; the centre ball never falls.
std::vector<std::vector<GridCell>> unsupportedGroups(const FieldGrid& grid, TargetType goal);
std::vector<GridCell> unsupportedBalls(const FieldGrid& grid, TargetType goal);

// ---- goals --------------------------------------------------------------------------------------

struct GoalProgress {
    TargetType goal = TargetType::Top;
    int count = 0;
    int total = 0;
};

// The goal total a level file gives: 6 target stars for Top, 1 for Round, its animals for
// RescuePets.
int goalTotal(TargetType goal, int cubCount);
// The count reaches the total.
bool goalReached(const GoalProgress& progress);
// The goal is reached and at least one star is earned: the level is won.
bool levelComplete(const GoalProgress& progress, int stars);
// The progress a level starts with: on a Top level each empty cell of the level's first row holds
// a target star that counts at once.
GoalProgress goalAtLoad(TargetType goal, int cubCount, int emptyTopCells);
// A ball that leaves the field, removed or dropped: a Top goal ball leaves a target star (+1);
// a rescued animal counts unless the level is already complete.
GoalProgress countLeaving(GoalProgress progress, const FieldBall& ball, int stars);
// No ball but the centre ball left on the field.
bool onlyCentreBallLeft(const FieldGrid& grid);
// What the field's state adds while the game is playing: a Round field cleared down to its
// centre ball counts its goal once; a Top field left empty has its top row cleared.
GoalProgress countFieldState(GoalProgress progress, const FieldGrid& grid);

// The per-frame verdict of the field controller.
enum class Verdict { None, Win, OutOfMoves };
struct FrameFacts {
    bool playing = false;       // the game state is Playing
    bool blockedGame = false;   // the game state is BlockedGame (a shot under way)
    bool block = false;         // balls are being removed or the field scrolls
    float movesLeft = 0;
    bool ballInFlight = false;
};
Verdict frameVerdict(const GoalProgress& progress, int stars, const FrameFacts& facts);

// ---- stars --------------------------------------------------------------------------------------

struct StarThresholds {
    int star1 = 0;
    int star2 = 0;
    int star3 = 0;
};
// Stars after reaching `score`, never fewer than `stars` (stars are not taken back in a play).
int starsFor(int score, int stars, const StarThresholds& thresholds);
// The score bar's fill: score / star3 for non-zero thresholds; 0 when the level gives none.
float progressValue(int score, const StarThresholds& thresholds);

// ---- looking ahead ------------------------------------------------------------------------------

// What one shot does to the field, for the automated player: the shot `shot` seated at `seat`
// with the group it removes, the balls its landing sets off, and what falls afterwards.
struct ShotOutcome {
    ColourGroup group;
    std::vector<GridCell> removed;      // removed balls, the group's first, then the lightning lines'
    std::vector<GridCell> kept;         // steel balls of the group, which refuse removal
    std::vector<GridCell> rescued;      // animals freed by the group (they fly to the goal)
    std::vector<GridCell> lightning;    // lightning balls set off by the landing
    std::vector<GridCell> opened;       // ice shells broken (the ball takes its next stage)
    std::vector<GridCell> recoloured;   // cloud balls that take a new, random colour
    std::vector<GridCell> powerUpsSetOff;  // power-up balls the landing fires (their effect is not applied)
    std::vector<GridCell> falling;      // balls left without support, in the order they fall
    int score = 0;                      // points of the removals, as the removal sequences count them
    int goalCount = 0;                  // what the goal counter gains (removals and falls)
    FieldGrid after;                    // the field once the shot has settled
};

// `items` is the item-kind table, for the next stage of an ice ball; without it an opened ball
// keeps its colour.
ShotOutcome lookAhead(const FieldGrid& grid, GridCell seat, FieldBall shot, TargetType goal, bool colorBoost = false,
                      const std::vector<ItemKind>* items = nullptr);

}  // namespace field::rules
