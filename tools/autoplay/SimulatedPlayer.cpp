/*
 * Plays a level on the rules alone, with no engine, making its choices as the live player does.
 * For each shot bestAim follows the aims through the level's geometry and values the landings on
 * the grid; play() then applies a lamp or a swap, aims again and shoots. The valuing methods only
 * read level_, while play() changes it, so an aim is good only until the next lamp, swap or shot.
 * The weights and margins match the live player's and have to change together with them.
 */
#include "SimulatedPlayer.h"

#include "AimSweep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <string>

#include "field/AimGeometry.h"
#include "field/FieldRules.h"

namespace autoplay {

using field::FieldBall;
using field::FieldGrid;
using field::FieldPoint;
using field::GridCell;

namespace {

float distance(FieldPoint a, FieldPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Other kinds take no part in colour groups, though they can hold balls up and drop.
bool matchable(const FieldBall& b) { return b.itemType == field::ItemTypes::Simple || b.itemType == field::ItemTypes::Cub; }

// The pointer as a script line writes it and the driver reads it back.
FieldPoint asScripted(FieldPoint p) {
    char x[32], y[32];
    std::snprintf(x, sizeof x, "%.4f", static_cast<double>(p.x));
    std::snprintf(y, sizeof y, "%.4f", static_cast<double>(p.y));
    return {std::stof(x), std::stof(y)};
}

// Numbers the cells row by row, so row 2, column 3 is 2 * kColumns + 3. The mark lists in
// valueOfLanding are sized for this numbering.
int cellIndex(GridCell c) { return c.row * field::grid::kColumns + c.col; }

}  // namespace

// Nothing when no empty cell lies within 1.3 spacings of the probe. On a tie the cell met first,
// the higher row and then the lower column, is kept.
std::optional<GridCell> SimulatedPlayer::freeCellNear(FieldPoint probe) const {
    const FieldGrid& grid = level_.grid();
    std::optional<GridCell> best;
    float bestD = field::grid::kSpacingX * 1.3f;
    // Only rows within two of the probe can be that near (two rows are 1.16 apart).
    const int row = static_cast<int>(std::lround(-level_.toGrid(probe).y / field::grid::kSpacingY));
    // Limited to rows that exist; a probe far below the last row leaves the loop empty and the
    // result without a cell.
    for (int r = std::max(row - 2, 0); r < grid.rows() && r <= row + 2; ++r)
        for (int c = 0; c < field::grid::kColumns; ++c) {
            const GridCell cell{r, c};
            if (grid.occupied(cell)) continue;
            const float d = distance(level_.cellInWorld(cell), probe);
            if (d < bestD) {
                bestD = d;
                best = cell;
            }
        }
    return best;
}

// As the live player weighs a landing: the balls it removes and drops, the goal balls most; a
// landing that removes nothing is worth a little per ball of the shot's colour it joins.
float SimulatedPlayer::valueOfLanding(FieldPoint probe, const FieldBall& shot) const {
    const std::optional<GridCell> landing = freeCellNear(probe);
    if (!landing) return -1;
    const FieldGrid& grid = level_.grid();
    const auto cells = static_cast<std::size_t>(grid.rows() * field::grid::kColumns);
    std::vector<char> inGroup(cells), seen(cells), held(cells);
    std::size_t groupSize = 0;
    std::deque<GridCell> open{*landing};
    // The landing cell is marked seen but not in the group, so groupSize counts only seated balls.
    seen[static_cast<std::size_t>(cellIndex(*landing))] = 1;
    while (!open.empty()) {
        const GridCell at = open.front();
        open.pop_front();
        for (GridCell n : field::rules::neighbours(grid, at)) {
            const auto i = static_cast<std::size_t>(cellIndex(n));
            if (seen[i]) continue;
            seen[i] = 1;
            const FieldBall* b = grid.at(n);
            if (b && matchable(*b) && b->color == shot.color) {
                inGroup[i] = 1;
                ++groupSize;
                open.push_back(n);
            }
        }
    }
    // Two seated balls and the shot make three.
    const bool removes = groupSize >= 2;
    const field::TargetType target = level_.goalKind();
    if (removes) {
        const bool round = target == field::TargetType::Round;
        std::deque<GridCell> from;
        for (GridCell c : grid.balls()) {
            const auto i = static_cast<std::size_t>(cellIndex(c));
            if (inGroup[i]) continue;
            // The anchors are the centre ball on a round field and the balls of row 0 elsewhere.
            if (round ? grid.at(c)->tag == field::BallTag::CentreBall : c.row == 0) {
                held[i] = 1;
                from.push_back(c);
            }
        }
        while (!from.empty()) {
            const GridCell at = from.front();
            from.pop_front();
            for (GridCell n : field::rules::neighbours(grid, at)) {
                const auto i = static_cast<std::size_t>(cellIndex(n));
                // Only balls that stay pass support on; those never reached count as dropping.
                if (!held[i] && !inGroup[i] && grid.occupied(n)) {
                    held[i] = 1;
                    from.push_back(n);
                }
            }
        }
    }
    // Joining without removing gives at most 0.3, because a second matching ball would already
    // make a removal.
    float value = removes ? 0 : 0.3f * static_cast<float>(groupSize);
    if (removes)
        for (GridCell c : grid.balls()) {
            const auto i = static_cast<std::size_t>(cellIndex(c));
            // Skips only balls that stay. The group is never marked held, so matched and dropped
            // balls are both counted below.
            if (!inGroup[i] && held[i]) continue;
            value += 1;
            if (grid.at(c)->isTarget) value += target == field::TargetType::RescuePets ? 8.0f : 4.0f;
        }
    // Between equal landings, the higher one (nearer the goals) is better.
    value += 0.01f * level_.cellInWorld(*landing).y;
    return value;
}

// As the live player weighs a power-up's landing: the balls its effect reaches, the goal balls most.
float SimulatedPlayer::valueOfPowerUpLanding(FieldPoint probe, field::Powerups power) const {
    const std::optional<GridCell> landing = freeCellNear(probe);
    if (!landing) return -1;
    const FieldPoint at = level_.cellInWorld(*landing);
    // Takes the grid's constant spacing, where the live player measures it from the cells.
    const float s = field::grid::kSpacingX;
    float value = 0;
    for (GridCell c : level_.grid().balls()) {
        const FieldPoint p = level_.cellInWorld(c);
        bool reached = false;
        switch (power) {
            case field::Powerups::FIRE: reached = distance(p, at) < 2.2f * s; break;
            case field::Powerups::TRIPLE: reached = distance(p, at) < 1.2f * s; break;
            case field::Powerups::WATER: reached = std::fabs(p.y - (at.y + 0.87f * s)) < 0.3f * s; break;
            case field::Powerups::GROW: reached = std::fabs(p.x - at.x) < 0.3f * s && p.y > at.y && p.y < at.y + 6.5f * s; break;
            case field::Powerups::NONE: break;
        }
        if (!reached) continue;
        value += 1;
        if (level_.grid().at(c)->isTarget) value += 8;
    }
    return value;
}

// Values the current or the next ball from the same launcher position without changing the level,
// so a swap can be weighed before it is made.
std::optional<SimulatedPlayer::Choice> SimulatedPlayer::bestAim(SimGoal goal, bool nextBall) const {
    const FieldBall& shot = nextBall ? level_.next() : level_.current();
    const FieldPoint from = level_.layout().launcher;
    const field::aim::AimScene scene = level_.aimScene();
    // Stays empty unless the goal is Round; playing to lose then keeps low instead of away from
    // the centre.
    std::optional<FieldPoint> hub;
    if (level_.goalKind() == field::TargetType::Round)
        for (GridCell c : level_.grid().balls())
            if (level_.grid().at(c)->tag == field::BallTag::CentreBall) {
                hub = level_.cellInWorld(c);
                break;
            }
    auto follow = [&](FieldPoint dir) -> std::optional<FieldPoint> {
        if (const std::optional<field::aim::AimEnd> end = field::aim::traceAim(scene, from, dir)) return end->probe;
        return std::nullopt;
    };
    auto valueAt = [&](FieldPoint probe) {
        return shot.powerUp != field::Powerups::NONE ? valueOfPowerUpLanding(probe, shot.powerUp) : valueOfLanding(probe, shot);
    };
    auto awayFromGoal = [&](FieldPoint probe) { return hub ? -0.2f * distance(probe, *hub) : 0.2f * probe.y; };
    const std::optional<AimChoice> best =
        sweepAims(from, level_.layout().lowerLine, goal == SimGoal::Win, follow, valueAt, awayFromGoal);
    if (!best) return std::nullopt;
    return Choice{best->pointer, best->value};
}

SimulatedPlay SimulatedPlayer::play(SimGoal goal, int maxShots) {
    SimulatedPlay result;
    result.movesLimit = level_.movesLeft();
    // The level is asked before each shot, so nothing is fired after the shot that ends it.
    for (int n = 0; n < maxShots && !level_.over(); ++n) {
        // Chosen before any lamp or swap: it is the value the next ball must beat, and its pointer
        // stays in use if aiming again finds nothing.
        std::optional<Choice> now = bestAim(goal);
        if (!now) {
            result.stopReason = "no aim reaches the field";
            break;
        }
        FieldPoint pointer = now->pointer;
        // As the live player: the first full lamp (fire, water, grow, triple) before the shot.
        bool lamp = false;
        if (goal == SimGoal::Win)
            for (field::Powerups p : {field::Powerups::FIRE, field::Powerups::WATER, field::Powerups::GROW, field::Powerups::TRIPLE})
                if (level_.useLamp(p)) {
                    lamp = true;
                    ++result.lamps;
                    break;
                }
        if (lamp) {
            if (std::optional<Choice> powered = bestAim(goal)) pointer = powered->pointer;
        } else if (goal == SimGoal::Win) {
            const std::optional<Choice> next = bestAim(goal, true);
            // Needs the same gain of more than 0.5 as the live player, so that both swap in the
            // same situations.
            if (next && next->value > now->value + 0.5f) {
                level_.swap();
                ++result.swaps;
                if (std::optional<Choice> swapped = bestAim(goal)) pointer = swapped->pointer;
            }
        }
        // Rounded to four decimals like a live shot, so both players shoot at the same pointer.
        level_.shoot(asScripted(pointer));
        ++result.shots;
    }
    // Replaces any earlier reason. If the shots run out first, the reason stays empty.
    if (level_.over()) result.stopReason = "the level ended";
    result.won = level_.won();
    result.lost = level_.lost();
    result.movesLeft = level_.movesLeft();
    result.score = level_.score();
    result.stars = level_.stars();
    for (GridCell c : level_.grid().balls())
        if (level_.grid().at(c)->tag != field::BallTag::CentreBall) ++result.ballsLeft;
    return result;
}

}  // namespace autoplay
