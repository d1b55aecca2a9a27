#pragma once
// A whole level played on the field rules, without the engine: the grid from the level file, the
// launcher's two balls, moves, score, stars, the goal counter, the Top field's scroll and the
// Round field's turn. A shot is applied at once (FieldRules' lookAhead): removals, the lightning
// lines, falls, score and goal progress, then the scroll or the turn, then the next ball; the
// level ends won or lost as the field controller decides it. The automated player plays it to
// measure levels thousands of shots a second; the real game stays the judge (the cross-check
// tests hold a simulated shot against a live one).
//
// What the rules do not model, and how this does it instead:
//   - the flight: a shot whose line meets a ball flies straight at that ball's centre and stops
//     at the first physics step that finds it over that ball (its push and speed as the live
//     ball's); a straight line to the top edge takes the free cell it crosses first from the top
//     (the aim line's reserved cell); one off a wall stops where the aim line (AimGeometry) ends;
//     the others are seated by the live seat search from where they stop;
//   - lamps fill by a fifteenth for each ball of their colour that leaves the field (removed or
//     fallen), as the live lamps count the balls destroyed; a full lamp turns the launcher's ball
//     into its power-up; the power-up's effect is applied at once and simply: FIRE removes every
//     ball within two cells of the seat, TRIPLE within one (no side balls), GROW the six cells
//     above it, WATER the row above it (its own row when the row above is empty); the points are
//     the balls' own, and what is left unheld falls. Power-up balls set off by a plain shot on the
//     field fire no effect;
//   - a cloud that turns takes a colour drawn from the level palette;
//   - falling balls score their points when they land in a catcher, found from a straight fall
//     with the sideways kick the live ball gets (the live fall bounces; this does not);
//   - the round field turns to its new rotation at once (the live one eases into it).
// Draws (launcher colours, clouds, kicks) come from the simulation's own seeded generator, so a
// seed gives one play, but not the live game's play of the same seed.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "base/SeededSequence.h"
#include "field/AimGeometry.h"
#include "field/FieldGrid.h"
#include "field/FieldRules.h"
#include "field/GameTypes.h"
#include "field/ItemKind.h"
#include "field/LevelSession.h"

namespace field {

// The simulation's seeded draws (one seed, one play; not the live game's draws of that seed).
using SimulationRandom = base::SeededSequence;

// The game scene's field in world units, as the scene builds it.
struct FieldLayout {
    FieldPoint launcher{0, -4.45f};
    FieldPoint gridOrigin{-3.515f, 4.7f};  // cell (0, 0) before the first scroll
    float roundLift = 3.0f;                // a round field sits this much higher
    float wallX = 3.93f;                   // the side walls' centres at -x and x
    float wallY = 0.2f;
    float wallHalfWidth = 0.11f;
    float wallHalfHeight = 6.5f;
    float topBorderY = 5.2f;               // the top border's centre, before the first scroll
    float topHalfWidth = 3.85f;
    float topHalfHeight = 0.18f;
    float ballHalfSize = 0.325f;           // half the side of a resting ball's box
    float edgeBallHalfWidth = 0.5f;        // the box of a ball in the cell next to a wall is wider
    float edgeBallReach = 0.2f;            // and its middle is this much nearer the wall
    float flightRadius = 0.3f;             // the circle a flying ball meets balls with
    float lowerLine = -2.5f;               // a pointer at or below this height fires nothing
    float catcherX = 2.75f;                // the catchers' centres at -x and x
    float catcherY = -6.15f;
    float catcherReach = 0.9f;             // half the catcher's opening plus a ball's radius
};

struct SimulatedShot {
    bool fired = false;                 // the pointer was where a shot starts
    std::optional<aim::AimEnd> end;     // where the aim line ended (nothing: the shot flew off)
    std::optional<GridCell> seat;
    rules::ShotOutcome outcome;
    int caughtScore = 0;                // points of the falling balls the catchers took
};

class LevelSimulation {
public:
    LevelSimulation(LevelSettings settings, std::map<int, ItemColor> palette, std::vector<ItemKind> items,
                    std::uint64_t seed, FieldLayout layout = {});

    const FieldGrid& grid() const { return grid_; }
    TargetType goalKind() const { return settings_.goal; }
    const LevelSettings& settings() const { return settings_; }
    const std::vector<ItemKind>& items() const { return items_; }
    const rules::GoalProgress& goal() const { return goal_; }
    int score() const { return score_; }
    int stars() const { return stars_; }
    int movesLeft() const { return movesLeft_; }
    int shotsFired() const { return shots_; }
    bool won() const { return won_; }
    bool lost() const { return lost_; }
    bool over() const { return won_ || lost_; }
    const FieldLayout& layout() const { return layout_; }

    // The launcher's ball and the one waiting next.
    const FieldBall& current() const { return current_; }
    const FieldBall& next() const { return next_; }
    // The waiting ball takes the launcher's place and the other way round.
    void swap();
    // The lamps: offered by the level and full; tapping a full one turns the launcher's plain ball
    // into its power-up (false when it is not full, not offered or the ball has a power already).
    bool lampFull(Powerups power) const;
    bool useLamp(Powerups power);

    // Where the grid is on the screen: a cell's centre in world units, and a world point in the
    // grid's frame; how far a round field is turned (degrees, counter-clockwise).
    FieldPoint cellInWorld(GridCell cell) const;
    FieldPoint toGrid(FieldPoint world) const;
    float turnDegrees() const { return turn_; }
    FieldPoint gridOrigin() const { return origin_; }
    float topBorderY() const;

    // The field and the launcher as they stand in a live game (the grid, where its cell (0, 0)
    // is and how far it is turned), for holding a simulated shot against a live one.
    void placeField(FieldGrid grid, FieldPoint gridOrigin, float turnDegrees, FieldBall current, FieldBall next);

    // The field as the aim line meets it: the balls' boxes (id: the cell's index row x 11 + col),
    // the walls and the top border.
    aim::AimScene aimScene() const;

    // A shot released with the pointer at `pointer` (world units).
    SimulatedShot shoot(FieldPoint pointer);
    // A shot seated straight into `seat` (a free cell), as if the line had led there.
    SimulatedShot shootInto(GridCell seat);

private:
    SimulatedShot settle(SimulatedShot shot);
    FieldPoint flightStop(const aim::AimBox& target) const;
    rules::ShotOutcome powerUpOutcome(GridCell seat) const;
    void fillLamps(const std::vector<GridCell>& leaving, const FieldGrid& before);
    std::optional<GridCell> reservedCell(FieldPoint topHit) const;
    void scroll();
    FieldBall drawLauncherBall();
    std::vector<ItemColor> coloursInPlay() const;
    int catcherScore(const std::vector<GridCell>& falling, const FieldGrid& before);
    void decide();
    void findPivot();

    LevelSettings settings_;
    std::map<int, ItemColor> palette_;
    std::vector<ItemKind> items_;
    FieldLayout layout_;
    SimulationRandom random_;
    FieldGrid grid_;
    rules::GoalProgress goal_{};
    int score_ = 0;
    int stars_ = 0;
    int movesLeft_ = 0;
    int shots_ = 0;
    bool won_ = false;
    bool lost_ = false;
    FieldPoint origin_{};  // cell (0, 0) in world units: moved by the scroll, turned with the field
    float turn_ = 0;
    FieldPoint pivot_{};  // a round field's centre ball, in world units
    FieldBall current_, next_;
    std::array<float, 4> lamps_{};  // FIRE, GROW, WATER, TRIPLE: the charge, 1 is full
};

}  // namespace field
