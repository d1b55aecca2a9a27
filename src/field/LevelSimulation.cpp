// A level played on the field rules. In order: the level's start; the grid on the
// screen; a shot (the line, the seat, the outcome); after the shot (catchers, turn, scroll, next
// ball, verdict).

#include "field/LevelSimulation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace field {

namespace {
// Degrees in a radian: multiplying by it gives degrees, dividing by it gives radians.
constexpr float kDegrees = 180.0f / 3.14159265358979f;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kGravity = 9.81f;
constexpr float kPhysicsStep = 0.02f;
}  // namespace

// ---- the level's start --------------------------------------------------------------------------

LevelSimulation::LevelSimulation(LevelSettings settings, std::map<int, ItemColor> palette, std::vector<ItemKind> items,
                                 std::uint64_t seed, FieldLayout layout)
    : settings_(std::move(settings)), palette_(std::move(palette)), items_(std::move(items)), layout_(layout), random_(seed) {
    // The random draws run in a fixed order (ball colours, current ball, next ball, then those of
    // each shot), so adding or moving a draw changes every later result of the same seed.
    grid_ = FieldGrid::fromLevel(settings_.codes, items_, settings_.goal);
    // Plain balls of no given colour take one from the palette, in the builder's order.
    for (GridCell c : grid_.balls()) {
        FieldBall& b = *grid_.at(c);
        if (b.color != ItemColor::random || b.itemType != ItemTypes::Simple || palette_.empty()) continue;
        const int key = random_.range(0, static_cast<int>(palette_.size()));
        // The keys normally run 0, 1, 2, ... without gaps; a drawn key that is absent falls back
        // to the first palette entry.
        const auto it = palette_.find(key);
        b.color = it != palette_.end() ? it->second : palette_.begin()->second;
    }
    goal_ = rules::goalAtLoad(settings_.goal, settings_.cubCount, FieldGrid::emptyTopCells(settings_.codes, settings_.goal));
    // The cast drops a fraction, so a limit of 12.7 gives 12 moves, and a negative limit gives 0.
    movesLeft_ = static_cast<int>(std::max(settings_.limit, 0.0f));
    origin_ = layout_.gridOrigin;
    // The lift comes before the pivot is looked up, because the pivot is a world position and
    // would otherwise stay at the unlifted height.
    if (settings_.goal == TargetType::Round) {
        origin_.y += layout_.roundLift;
        findPivot();
    } else {
        scroll();
    }
    // Drawn after the grid has its colours, since the launcher prefers colours found on the field.
    current_ = drawLauncherBall();
    next_ = drawLauncherBall();
}

// ---- the grid on the screen ---------------------------------------------------------------------

FieldPoint LevelSimulation::cellInWorld(GridCell cell) const {
    // Turns the cell's centre about the grid origin, then shifts it. At a turn of 90 degrees a
    // local (1, 0) lands at origin + (0, 1), so positive turns carry x toward y. An unturned field
    // skips the trigonometry and its rounding.
    const FieldPoint local = grid::cellCentre(cell);
    if (turn_ == 0) return {origin_.x + local.x, origin_.y + local.y};
    const float a = turn_ / kDegrees, s = std::sin(a), c = std::cos(a);
    return {origin_.x + c * local.x - s * local.y, origin_.y + s * local.x + c * local.y};
}

// The inverse of cellInWorld's mapping: the shift is undone first, then the turn by the opposite
// angle. Reversing these two steps would give wrong positions on a turned wheel.
FieldPoint LevelSimulation::toGrid(FieldPoint world) const {
    const float dx = world.x - origin_.x, dy = world.y - origin_.y;
    if (turn_ == 0) return {dx, dy};
    const float a = -turn_ / kDegrees, s = std::sin(a), c = std::cos(a);
    return {c * dx - s * dy, s * dx + c * dy};
}

float LevelSimulation::topBorderY() const {
    // A round field's top border is left where it was when the field was lifted.
    if (settings_.goal == TargetType::Round) return layout_.topBorderY;
    // The border moves with the field: a grid 0.5 below its layout origin has its border 0.5 lower
    // too. The scroll relies on this to know when to stop.
    return layout_.topBorderY + origin_.y - layout_.gridOrigin.y;
}

// Replaces the field and the launcher balls but leaves the moves, score, goal and lamps as they
// are. The pivot is looked up last because it depends on the new grid, origin and turn; a grid
// without a centre ball keeps the earlier pivot.
void LevelSimulation::placeField(FieldGrid grid, FieldPoint gridOrigin, float turnDegrees, FieldBall current, FieldBall next) {
    grid_ = std::move(grid);
    origin_ = gridOrigin;
    turn_ = turnDegrees;
    current_ = current;
    next_ = next;
    findPivot();
}

void LevelSimulation::findPivot() {
    for (GridCell c : grid_.balls())
        if (grid_.at(c)->tag == BallTag::CentreBall) {
            pivot_ = cellInWorld(c);
            return;
        }
}

aim::AimScene LevelSimulation::aimScene() const {
    aim::AimScene scene;
    scene.roundField = settings_.goal == TargetType::Round;
    const float turn = turn_ / kDegrees;
    for (GridCell c : grid_.balls()) {
        // The id packs the cell as row * columns + column, and shoot() unpacks it. With 11
        // columns, row 3 column 4 becomes 37, and 37 / 11 = 3 with remainder 4. Walls and the top
        // edge carry -1, so a negative id means no ball.
        aim::AimBox box{cellInWorld(c), layout_.ballHalfSize, layout_.ballHalfSize, turn, aim::Obstacle::Ball,
                        c.row * grid::kColumns + c.col};
        // The last ball of an even row and the first of an odd one reach out to the wall.
        const bool odd = grid::isOddRow(c.row);
        if ((!odd && c.col == grid::kColumns - 1) || (odd && c.col == 0)) {
            box.halfWidth = layout_.edgeBallHalfWidth;
            box.offset = {odd ? -layout_.edgeBallReach : layout_.edgeBallReach, 0};
        }
        scene.boxes.push_back(box);
    }
    for (float x : {-layout_.wallX, layout_.wallX})
        scene.boxes.push_back({{x, layout_.wallY}, layout_.wallHalfWidth, layout_.wallHalfHeight, 0, aim::Obstacle::Wall, -1});
    scene.boxes.push_back({{0, topBorderY()}, layout_.topHalfWidth, layout_.topHalfHeight, 0, aim::Obstacle::TopEdge, -1});
    return scene;
}

// ---- a shot -------------------------------------------------------------------------------------

void LevelSimulation::swap() {
    // A swap costs no move, and a power-up already given to the current ball travels with it to
    // the next slot.
    if (over()) return;
    std::swap(current_, next_);
}

SimulatedShot LevelSimulation::shoot(FieldPoint pointer) {
    SimulatedShot shot;
    // The pointer must lie strictly between the lower line and a height of 6; otherwise the shot
    // comes back with fired unset and no move is spent.
    if (over() || pointer.y <= layout_.lowerLine || pointer.y >= 6.0f) return shot;
    shot.fired = true;
    const float dx = pointer.x - layout_.launcher.x, dy = pointer.y - layout_.launcher.y;
    const float a = std::atan2(dy, dx);
    const aim::AimScene scene = aimScene();
    shot.end = aim::traceAim(scene, layout_.launcher, {std::cos(a), std::sin(a)});
    // A line that ends nowhere still goes on to settle() without a seat, so it costs a move and
    // brings up the next ball.
    if (shot.end) {
        std::optional<GridCell> touched;
        // The probe stands as the stopping point after a bounce or at an edge; only a direct hit
        // on a ball replaces it with the simulated flight's stop.
        FieldPoint stop = shot.end->probe;
        if (shot.end->ballId >= 0) {
            touched = GridCell{shot.end->ballId / grid::kColumns, shot.end->ballId % grid::kColumns};
            if (!shot.end->offWall)
                for (const aim::AimBox& box : scene.boxes)
                    if (box.kind == aim::Obstacle::Ball && box.id == shot.end->ballId) stop = flightStop(box);
        }
        // A straight line to the top edge reserves the free cell it crosses first from the top.
        if (shot.end->ballId < 0 && !shot.end->offWall && settings_.goal != TargetType::Round)
            shot.seat = reservedCell({shot.end->probe.x, shot.end->probe.y + 0.3f});
        // Reached for hits on balls, for bounced shots, on round fields, and when the straight
        // line to the top crossed no free cell. The stop is taken back to grid coordinates because
        // the grid itself is stored unturned.
        if (!shot.seat) {
            const std::vector<GridCell> open = rules::openCellsAtStop(grid_, settings_.goal, touched);
            shot.seat = rules::seatCell(grid_, toGrid(stop), open, turn_);
        }
    }
    return settle(std::move(shot));
}

FieldPoint LevelSimulation::flightStop(const aim::AimBox& target) const {
    // A ball fired at a ball flies straight at its centre, pushed off at four times the distance a
    // second and then held at 15 to 20 units a second, and stops at the first physics step (50 a
    // second) that finds its circle over the target's box.
    const FieldPoint from = layout_.launcher;
    const float dx = target.centre.x - from.x, dy = target.centre.y - from.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // Written as a negated comparison so that a NaN distance also returns here, before the
    // division below.
    if (!(distance > 0)) return from;
    const float ux = dx / distance, uy = dy / distance;
    // The first step covers 8% of the distance, later ones depend on the clamped speed. At a
    // distance of 3 the speed is raised from 12 to 15, giving 0.24 and then 0.3 a step; at 6 it is
    // cut from 24 to 20, giving 0.48 and then 0.4.
    const float first = 4 * distance * kPhysicsStep;
    const float speed = std::clamp(4 * distance, 15.0f, 20.0f);
    const float c = std::cos(target.turnRadians), sn = std::sin(target.turnRadians);
    // Only the target's box is tested, and the flight is followed to at most 1 unit past its
    // centre; if no step overlaps the box, the centre itself is returned.
    for (float travelled = first; travelled < distance + 1; travelled += speed * kPhysicsStep) {
        const FieldPoint at{from.x + ux * travelled, from.y + uy * travelled};
        // The circle's centre in the box's frame, against the box.
        const float px = at.x - target.centre.x, py = at.y - target.centre.y;
        const float lx = c * px + sn * py - target.offset.x, ly = -sn * px + c * py - target.offset.y;
        // How far the circle's centre lies outside the box on each axis, 0 when within it. The
        // squared sum is then the squared distance to the nearest point of the box.
        const float ex = std::max(std::abs(lx) - target.halfWidth, 0.0f), ey = std::max(std::abs(ly) - target.halfHeight, 0.0f);
        if (ex * ex + ey * ey <= layout_.flightRadius * layout_.flightRadius) return at;
    }
    return target.centre;
}

std::optional<GridCell> LevelSimulation::reservedCell(FieldPoint topHit) const {
    // The segment from where the line meets the top edge back to the launcher, against each free
    // cell's box (slab test), in the cells' order: the first box it enters wins.
    const float sx = layout_.launcher.x - topHit.x, sy = layout_.launcher.y - topHit.y;
    const float len = std::sqrt(sx * sx + sy * sy);
    if (!(len > 0)) return std::nullopt;
    const float dir[2] = {sx * (1.0f / len), sy * (1.0f / len)};
    const float from[2] = {topHit.x, topHit.y};
    // The boxes are a full cell spacing wide and high and are not turned, which suits the fields
    // this is used for: shoot() does not call it for a round one.
    const float half[2] = {grid::kSpacingX * 0.5f, grid::kSpacingY * 0.5f};
    std::optional<GridCell> chosen;
    float best = std::numeric_limits<float>::max();
    for (int r = 0; r < grid_.rows(); ++r)
        for (int col = 0; col < grid::kColumns; ++col) {
            const GridCell cell{r, col};
            if (grid_.occupied(cell)) continue;
            const FieldPoint c = cellInWorld(cell);
            const float centre[2] = {c.x, c.y};
            // The part of the segment inside the box, narrowed axis by axis. It starts as the
            // whole segment, so a box that already holds the top point is entered at 0.
            float t0 = 0, t1 = len;
            bool hit = true;
            for (int axis = 0; axis < 2 && hit; ++axis) {
                const float lo = centre[axis] - half[axis], hi = centre[axis] + half[axis];
                // Nearly parallel to this axis's two sides: dividing would blow up, so the line
                // either lies between them all along or misses the box.
                if (std::abs(dir[axis]) < 1e-6f) {
                    if (from[axis] < lo || from[axis] > hi) hit = false;
                    continue;
                }
                float ta = (lo - from[axis]) / dir[axis], tb = (hi - from[axis]) / dir[axis];
                // A line running toward lower values meets the high side first. From 3 in
                // direction -1 against 1..2, ta = 2 and tb = 1, and the swap makes it enter at 1
                // and leave at 2.
                if (ta > tb) std::swap(ta, tb);
                t0 = std::max(t0, ta);
                t1 = std::min(t1, tb);
                if (t0 > t1) hit = false;
            }
            // Equal entry distances keep the cell found earlier, so the row and column order of
            // the loops decides ties.
            if (!hit || t0 >= best) continue;
            best = t0;
            chosen = cell;
        }
    return chosen;
}

// Seats the current ball in the given cell without aim or flight, then shares settle() with
// shoot(), so moves, score and random draws follow the same path. An occupied or outside cell, or
// a finished play, returns an unfired shot and changes nothing.
SimulatedShot LevelSimulation::shootInto(GridCell seat) {
    SimulatedShot shot;
    if (over() || !grid_.inside(seat) || grid_.occupied(seat)) return shot;
    shot.fired = true;
    shot.seat = seat;
    return settle(std::move(shot));
}

// Everything that follows a launch, seated or not. The order matters: catcher points and the
// seat's position use the field as it was hit, the wheel or scroll then moves it, and the launcher
// and verdict come last because they read the finished state.
SimulatedShot LevelSimulation::settle(SimulatedShot shot) {
    ++shots_;
    movesLeft_ = std::max(movesLeft_ - 1, 0);
    if (shot.seat) {
        // Kept because the outcome no longer holds the balls that left, while the lamps and
        // catchers still need their colours and scores. The fired ball is not in this copy, so it
        // fills no lamp.
        const FieldGrid before = grid_;
        shot.outcome = current_.powerUp != Powerups::NONE ? powerUpOutcome(*shot.seat)
                                                           : rules::lookAhead(grid_, *shot.seat, current_, settings_.goal, false, &items_);
        std::vector<GridCell> leaving = shot.outcome.removed;
        leaving.insert(leaving.end(), shot.outcome.falling.begin(), shot.outcome.falling.end());
        fillLamps(leaving, before);
        // Clouds that turn take a palette colour.
        for (GridCell c : shot.outcome.recoloured)
            if (FieldBall* b = shot.outcome.after.at(c); b && !palette_.empty()) {
                const int key = random_.range(0, static_cast<int>(palette_.size()));
                const auto it = palette_.find(key);
                b->color = it != palette_.end() ? it->second : palette_.begin()->second;
            }
        // Must run before the wheel turns, since the balls drop from where they hung when the shot
        // landed.
        shot.caughtScore = catcherScore(shot.outcome.falling, before);
        const FieldPoint seatAt = cellInWorld(*shot.seat);
        grid_ = std::move(shot.outcome.after);
        // The grid was moved out of the outcome on the line above; copying it back leaves the
        // caller a complete outcome.
        shot.outcome.after = grid_;
        score_ += shot.outcome.score;
        // The stars are refreshed from the shot's own points before the rescues are counted.
        // Catcher points come after, so a star they earn cannot stop a rescue of this same shot
        // from counting.
        stars_ = rules::starsFor(score_, stars_, settings_.stars);
        // A rescued animal counts unless the level is complete already.
        for (int i = 0; i < shot.outcome.goalCount; ++i)
            if (settings_.goal != TargetType::RescuePets || !rules::levelComplete(goal_, stars_)) ++goal_.count;
        score_ += shot.caughtScore;
        stars_ = rules::starsFor(score_, stars_, settings_.stars);
        goal_ = rules::countFieldState(goal_, grid_);
        if (settings_.goal == TargetType::Round) {
            // The wheel turns by a quarter of the angle between the shot's line and the hit's
            // offset from the centre, clockwise for hits right of it.
            const float ax = layout_.launcher.x - seatAt.x, ay = layout_.launcher.y - seatAt.y;
            const float bx = seatAt.x - pivot_.x, by = seatAt.y - pivot_.y;
            const float la = std::sqrt(ax * ax + ay * ay), lb = std::sqrt(bx * bx + by * by);
            float angle = 0;
            // A hit exactly on the pivot, or a seat at the launcher, has no direction to measure
            // and leaves the wheel still. The clamp keeps rounding from pushing acos out of its
            // range.
            if (la >= 1e-15f && lb >= 1e-15f)
                angle = std::acos(std::clamp((ax * bx + ay * by) / (la * lb), -1.0f, 1.0f)) * kDegrees * 0.25f;
            // With 120 degrees between the two directions the quarter is 30. For a seat right of
            // the pivot the angle becomes -30, and turn_ grows by 30.
            if (pivot_.x < seatAt.x) angle = -angle;
            // The grid turns about the centre ball.
            const float t = -angle / kDegrees, s = std::sin(t), c = std::cos(t);
            const float ox = origin_.x - pivot_.x, oy = origin_.y - pivot_.y;
            // Cells turn about the grid origin, not the centre ball, so the origin is carried
            // round the pivot by the same angle. Changing turn_ alone would swing the centre ball
            // away from the pivot.
            origin_ = {pivot_.x + c * ox - s * oy, pivot_.y + s * ox + c * oy};
            turn_ -= angle;
        }
    }
    if (settings_.goal != TargetType::Round) scroll();
    // The fired ball, with its power-up if it had one, is gone here. A colour change below touches
    // only the colour and leaves the ball's other fields.
    current_ = next_;
    // A launcher ball whose colour has left the field takes one still in play.
    const std::vector<ItemColor> inPlay = coloursInPlay();
    if (!inPlay.empty() && std::find(inPlay.begin(), inPlay.end(), current_.color) == inPlay.end())
        current_.color = inPlay[static_cast<std::size_t>(random_.range(0, static_cast<int>(inPlay.size())))];
    next_ = drawLauncherBall();
    decide();
    return shot;
}

// ---- lamps and power-ups ------------------------------------------------------------------------

namespace {
constexpr float kLampStep = 0.06666667f;  // a fifteenth
// The lamps' colours, by power-up (FIRE red, GROW green, WATER blue, TRIPLE yellow).
constexpr std::array<ItemColor, 4> kLampColours = {ItemColor::RED, ItemColor::GREEN, ItemColor::BLUE, ItemColor::YELLOW};
// NONE has no lamp and would wrap to a huge index, so callers must rule it out first, as
// lampFull() does.
std::size_t lampIndex(Powerups p) { return static_cast<std::size_t>(static_cast<int>(p) - 1); }
}  // namespace

// A power-up the level does not offer is never full, whatever its lamp holds.
bool LevelSimulation::lampFull(Powerups power) const {
    if (power == Powerups::NONE) return false;
    const std::size_t i = lampIndex(power);
    return settings_.powerups[i] != 0 && lamps_[i] >= 1.0f;
}

// Arms the current ball and empties the lamp at once; no move is spent until the ball is fired. A
// ball carries one power-up at a time, so an armed ball refuses a second.
bool LevelSimulation::useLamp(Powerups power) {
    if (over() || !lampFull(power) || current_.powerUp != Powerups::NONE) return false;
    current_.powerUp = power;
    lamps_[lampIndex(power)] = 0;
    return true;
}

// Looks the balls up in the grid from before the shot, where they still exist. Each adds one step
// to the lamp of its colour if the level offers that power-up; the lamp stops at 1 and any surplus
// is lost.
void LevelSimulation::fillLamps(const std::vector<GridCell>& leaving, const FieldGrid& before) {
    for (GridCell c : leaving) {
        const FieldBall* b = before.at(c);
        if (!b) continue;
        for (std::size_t i = 0; i < kLampColours.size(); ++i)
            if (settings_.powerups[i] != 0 && b->color == kLampColours[i]) lamps_[i] = std::min(lamps_[i] + kLampStep, 1.0f);
    }
}

// Works on a copy of the grid and changes nothing in the simulation; settle() applies the result.
// Balls reached are first sorted into kept, rescued or removed, and only then is the grid cleared
// and searched for balls left hanging.
rules::ShotOutcome LevelSimulation::powerUpOutcome(GridCell seat) const {
    rules::ShotOutcome out;
    out.after = grid_;
    FieldBall shot = current_;
    shot.tag = BallTag::Ball;
    out.after.placeNew(seat, shot);
    out.powerUpsSetOff.push_back(seat);
    // The cells the effect reaches, the seat's own first.
    std::vector<GridCell> reach{seat};
    // Adds the neighbours not reached yet and returns only those, so feeding the result back in,
    // as FIRE does, grows the area by another ring without duplicates.
    auto addRing = [&](const std::vector<GridCell>& from) {
        std::vector<GridCell> ring;
        for (GridCell c : from)
            for (GridCell n : rules::neighbours(out.after, c))
                if (std::find(reach.begin(), reach.end(), n) == reach.end()) {
                    reach.push_back(n);
                    ring.push_back(n);
                }
        return ring;
    };
    switch (shot.powerUp) {
        case Powerups::FIRE: addRing(addRing({seat})); break;
        case Powerups::TRIPLE: addRing({seat}); break;
        case Powerups::GROW:
            // Up to six cells straight up the seat's column, cut off at row 0: a seat in row 10
            // reaches rows 9 to 4, one in row 4 reaches rows 3 to 0.
            for (int r = seat.row - 1; r >= std::max(seat.row - 6, 0); --r) reach.push_back({r, seat.col});
            break;
        // Sweeps the row above the seat if it holds a ball, otherwise the seat's own row. A seat
        // in row 0 has no row above and sweeps its own, where the seat is skipped because it is
        // already in the list.
        case Powerups::WATER: {
            const int above = seat.row - 1;
            bool any = false;
            for (int c = 0; c < grid::kColumns && above >= 0; ++c) any = any || out.after.occupied({above, c});
            const int row = any ? above : seat.row;
            for (int c = 0; c < grid::kColumns; ++c)
                if (GridCell cell{row, c}; cell != seat) reach.push_back(cell);
            break;
        }
        case Powerups::NONE: break;
    }
    for (GridCell c : reach) {
        const FieldBall* b = out.after.at(c);
        if (!b || b->tag == BallTag::CentreBall) continue;
        // Unbreakable balls survive the effect, but the fired ball itself goes whatever its
        // colour.
        if (b->color == ItemColor::Unbreakable && c != seat) {
            out.kept.push_back(c);
            continue;
        }
        // A rescued animal counts toward the goal but gives no points, and it is listed apart from
        // the removed balls, so it fills no lamp.
        if (settings_.goal == TargetType::RescuePets && b->isTarget) {
            out.rescued.push_back(c);
            ++out.goalCount;
            continue;
        }
        out.removed.push_back(c);
        // The fired ball is removed with the rest but earns nothing for itself.
        if (c != seat) out.score += b->score;
        if (settings_.goal == TargetType::Top && b->isTarget) ++out.goalCount;
    }
    for (GridCell c : out.removed) out.after.clear(c);
    for (GridCell c : out.rescued) out.after.clear(c);
    // Support is judged only after the reached balls are gone; searching earlier would miss those
    // that hung from them.
    out.falling = rules::unsupportedBalls(out.after, settings_.goal);
    for (GridCell c : out.falling) {
        // Falling balls add to the goal but not to the score here; settle() gives points only for
        // those that land in a catcher.
        if (out.after.at(c)->isTarget && settings_.goal != TargetType::Round) ++out.goalCount;
        out.after.clear(c);
    }
    return out;
}

// ---- after the shot -----------------------------------------------------------------------------

int LevelSimulation::catcherScore(const std::vector<GridCell>& falling, const FieldGrid& before) {
    int points = 0;
    // The furthest a ball's centre can drift sideways before its edge would pass the wall's inner
    // face.
    const float wall = layout_.wallX - layout_.wallHalfWidth - layout_.ballHalfSize;
    for (GridCell c : falling) {
        const FieldBall* b = before.at(c);
        if (!b) continue;
        const FieldPoint at = cellInWorld(c);
        const float kick = static_cast<float>(random_.range(-2, 2));
        const float drop = std::max(at.y - layout_.catcherY, 0.0f);
        // The fall time is sqrt(2 * drop / g), and the ball drifts at its kick speed for that
        // long: a drop of 4.905 takes 1 s, so a kick of -2 shifts it 2 to the left. A ball already
        // below the catchers has a drop of 0 and does not drift.
        float x = at.x + kick * std::sqrt(2 * drop / kGravity);
        x = std::clamp(x, -wall, wall);
        // Taking the absolute value tests both catchers at once, as they sit at equal distances
        // either side of the middle.
        if (std::abs(std::abs(x) - layout_.catcherX) <= layout_.catcherReach) points += b->score;
    }
    return points;
}

void LevelSimulation::scroll() {
    // As the builder's scroll after each settling: the lowest ball that counts is brought to a
    // height of 0.2 over about 1.5 s; a move down stops at the first frame that finds the top
    // border at 6 or lower, and a ball below -0.3 adds a row of cells.
    bool counted = false, newRow = false;
    float lowest = 0;
    for (GridCell c : grid_.balls()) {
        const float y = cellInWorld(c).y;
        bool counts = false;
        // With the border above 5, a ball higher than -1.3 counts without asking for a row.
        // Failing that, only a ball below -0.3 counts, and it does ask for one. A ball at -0.8
        // thus adds no row under a border at 7 but adds one under a border at 4.
        if (y > -1.3f && topBorderY() > 5.0f) {
            counts = true;
        } else if (y < -0.3f) {
            counts = newRow = true;
        }
        if (!counts) continue;
        // The first counted ball sets the value outright; comparing with the initial 0 would hide
        // that all of them are higher.
        lowest = counted ? std::min(lowest, y) : y;
        counted = true;
    }
    if (!counted) return;
    // One row at most is added per scroll, however many balls asked for it.
    if (newRow) grid_.addRow();
    const float start = origin_.y;
    // Comes to 0.2 minus the lowest height: a lowest ball at -0.5 lifts the field by 0.7, one at
    // 1.2 lowers it by 1.
    const float target = start + (1.5f - 1.3f - lowest);
    const bool down = target < start;
    float d = 0.5f, elapsed = 0;
    for (int frame = 0;; ++frame) {
        // Frame 0 has a fraction of 0 and moves nothing, so a border already at 6 or lower blocks
        // a downward move entirely. An upward move is never cut short.
        if (down && frame > 0 && topBorderY() <= 6.0f) break;
        // The duration grows by 1/90 s a frame while the elapsed time grows by 1/60 s, so elapsed
        // catches up from half a second behind and the loop ends after roughly 90 frames.
        d += kFrame / 1.5f;
        const float fraction = std::min(elapsed / d, 1.0f);
        origin_.y = start + (target - start) * fraction;
        if (fraction >= 1) break;
        elapsed += kFrame;
    }
}

// Each colour appears once, in the order its first ball is met. The random draws index this list,
// so its order is part of what makes a seed repeatable.
std::vector<ItemColor> LevelSimulation::coloursInPlay() const {
    std::vector<ItemColor> out;
    for (GridCell c : grid_.balls()) {
        const FieldBall& b = *grid_.at(c);
        if (b.tag != BallTag::Ball || (b.itemType != ItemTypes::Simple && b.itemType != ItemTypes::Cub)) continue;
        if (b.color == ItemColor::Unbreakable || b.color == ItemColor::random) continue;
        if (std::find(out.begin(), out.end(), b.color) == out.end()) out.push_back(b.color);
    }
    return out;
}

FieldBall LevelSimulation::drawLauncherBall() {
    // A colour still on the field, or else one of the level palette; the plain kind of it.
    const std::vector<ItemColor> inPlay = coloursInPlay();
    ItemColor colour = ItemColor::random;
    if (!inPlay.empty()) {
        // The draw is used directly as an index, so it must stay below the list's size.
        colour = inPlay[static_cast<std::size_t>(random_.range(0, static_cast<int>(inPlay.size())))];
    } else if (!palette_.empty()) {
        const auto it = palette_.find(random_.range(0, static_cast<int>(palette_.size())));
        colour = it != palette_.end() ? it->second : palette_.begin()->second;
    }
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].color == colour && items_[i].itemType == ItemTypes::Simple) return FieldBall::ofKind(items_[i], static_cast<int>(i));
    // No plain kind has this colour: the ball keeps its default fields apart from the colour,
    // which is still random when both the field and the palette offer none.
    FieldBall b;
    b.color = colour;
    return b;
}

// The win is tested first, so a goal reached with the last move is a win and not a loss.
void LevelSimulation::decide() {
    if (rules::levelComplete(goal_, stars_)) {
        won_ = true;
        return;
    }
    if (movesLeft_ <= 0) lost_ = true;
}

}  // namespace field
