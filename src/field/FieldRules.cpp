// The field rules. In order: neighbours; seating a shot (the open cells, the search, the cells a
// shot can end in); the colour group; support (the settling's search); goals and the frame
// verdict; stars; the look-ahead of a whole shot (ShotPlay runs the removals as the live
// sequences do).

#include "field/FieldRules.h"

#include <algorithm>
#include <cmath>

namespace field::rules {

namespace {

bool contains(const std::vector<GridCell>& cells, GridCell cell) {
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

void appendOnce(std::vector<GridCell>& cells, GridCell cell) {
    if (!contains(cells, cell)) cells.push_back(cell);
}

// The columns of the rows above and below `cell` that touch it.
std::pair<int, int> touchingColumns(GridCell cell) {
    return grid::isOddRow(cell.row) ? std::pair{cell.col, cell.col + 1} : std::pair{cell.col - 1, cell.col};
}

}  // namespace

// ---- neighbours ---------------------------------------------------------------------------------

std::vector<GridCell> neighbours(const FieldGrid& grid, GridCell cell) {
    std::vector<GridCell> out;
    const auto [left, right] = touchingColumns(cell);
    auto add = [&](GridCell c) {
        if (grid.inside(c)) out.push_back(c);
    };
    for (int c = left; c <= right; ++c) add({cell.row - 1, c});
    add({cell.row, cell.col - 1});
    add({cell.row, cell.col + 1});
    for (int c = left; c <= right; ++c) add({cell.row + 1, c});
    return out;
}

bool adjacent(GridCell a, GridCell b) {
    if (a.row == b.row) return std::abs(a.col - b.col) == 1;
    if (std::abs(a.row - b.row) != 1) return false;
    const auto [left, right] = touchingColumns(a);
    return b.col == left || b.col == right;
}

std::vector<GridCell> neighbourBalls(const FieldGrid& grid, GridCell cell) {
    std::vector<GridCell> out;
    for (GridCell n : neighbours(grid, cell))
        if (grid.occupied(n)) out.push_back(n);
    std::stable_sort(out.begin(), out.end(), [&grid](GridCell a, GridCell b) { return grid.at(a)->order < grid.at(b)->order; });
    return out;
}

// ---- seating a shot -----------------------------------------------------------------------------

std::vector<GridCell> openCellsAtStop(const FieldGrid& grid, TargetType goal, std::optional<GridCell> touched) {
    std::vector<GridCell> open;
    for (int r = 0; r < grid.rows(); ++r) {
        if (goal != TargetType::Round && r > 0) break;
        for (int c = 0; c < grid::kColumns; ++c) open.push_back({r, c});
    }
    if (touched && grid.inside(*touched)) {
        const std::size_t fixedRows = open.size();
        auto add = [&](GridCell c) {
            if (std::find(open.begin() + static_cast<std::ptrdiff_t>(fixedRows), open.end(), c) == open.end() &&
                (goal != TargetType::Round && c.row > 0))
                open.push_back(c);
        };
        add(*touched);
        for (GridCell n : neighbours(grid, *touched)) add(n);
    }
    return open;
}

namespace {

constexpr float kOverlapSlop = 1e-6f;

// Whether a circle around `p` reaches the box of `cell` (inside counts).
bool circleReachesCell(FieldPoint p, float radius, GridCell cell) {
    const FieldPoint c = grid::cellCentre(cell);
    const float hx = grid::kSpacingX / 2, hy = grid::kSpacingY / 2;
    const float dx = std::max(std::abs(p.x - c.x) - hx, 0.0f);
    const float dy = std::max(std::abs(p.y - c.y) - hy, 0.0f);
    const float reach = radius + kOverlapSlop;
    return dx * dx + dy * dy < reach * reach;
}

float distanceTo(FieldPoint p, GridCell cell) {
    const FieldPoint c = grid::cellCentre(cell);
    return std::hypot(p.x - c.x, p.y - c.y);
}

// One search step over the cells the circle reaches: the highest free one wins, the last met
// between equals. `best` carries the choice (and its height) across the steps of one search.
struct SeatSearch {
    const FieldGrid& grid;
    float sinTurn = 0, cosTurn = 1;  // the turn of the field
    std::optional<GridCell> best;
    float bestY = -1000;

    // A cell's height on the screen.
    float height(GridCell cell) const {
        const FieldPoint c = grid::cellCentre(cell);
        return c.x * sinTurn + c.y * cosTurn;
    }

    void examine(const std::vector<GridCell>& cells) {
        for (GridCell cell : cells) {
            if (grid.occupied(cell)) continue;
            const float y = height(cell);
            if (best && y < bestY) continue;
            best = cell;
            bestY = y;
        }
    }
};

std::vector<GridCell> reached(const std::vector<GridCell>& open, FieldPoint p, float radius) {
    std::vector<GridCell> out;
    for (GridCell cell : open)
        if (circleReachesCell(p, radius, cell)) out.push_back(cell);
    return out;
}

}  // namespace

std::optional<GridCell> seatCell(const FieldGrid& grid, FieldPoint stop, const std::vector<GridCell>& open,
                                 float fieldTurnDegrees) {
    // The cells in the order their colliders were made: row by row.
    std::vector<GridCell> openCells;
    for (GridCell c : open)
        if (grid.inside(c)) openCells.push_back(c);
    std::sort(openCells.begin(), openCells.end());
    openCells.erase(std::unique(openCells.begin(), openCells.end()), openCells.end());
    std::vector<GridCell> everyCell;
    for (int r = 0; r < grid.rows(); ++r)
        for (int c = 0; c < grid::kColumns; ++c) everyCell.push_back({r, c});

    // Farther than any cell can be: the grid has no free cell.
    const float limit = grid::kSpacingY * static_cast<float>(grid.rows() + 2) + std::abs(stop.y) + std::abs(stop.x) + 10;
    const std::vector<GridCell>* cells = &openCells;
    const float turn = fieldTurnDegrees * 3.14159265358979f / 180.0f;
    const float sinTurn = fieldTurnDegrees == 0 ? 0.0f : std::sin(turn);
    const float cosTurn = fieldTurnDegrees == 0 ? 1.0f : std::cos(turn);
    SeatSearch search{grid, sinTurn, cosTurn, std::nullopt};
    for (float radius = 0.2f; radius <= limit;) {
        std::vector<GridCell> nearest = reached(*cells, stop, 0.1f);
        std::stable_sort(nearest.begin(), nearest.end(),
                         [stop](GridCell a, GridCell b) { return distanceTo(stop, a) < distanceTo(stop, b); });
        search.examine(nearest);
        if (!search.best) search.examine(reached(*cells, stop, radius));
        if (search.best) return search.best;
        radius += 0.2f;
        // The ball stopped away from the cells opened for it: every cell opens.
        if (radius > 0.7f) cells = &everyCell;
    }
    return std::nullopt;
}

std::vector<GridCell> candidateSeats(const FieldGrid& grid, TargetType goal) {
    std::vector<GridCell> out;
    for (int r = 0; r < grid.rows(); ++r)
        for (int c = 0; c < grid::kColumns; ++c) {
            const GridCell cell{r, c};
            if (grid.occupied(cell)) continue;
            const std::vector<GridCell> near = neighbours(grid, cell);
            const bool besideBall = std::any_of(near.begin(), near.end(), [&grid](GridCell n) { return grid.occupied(n); });
            if (besideBall || (r == 0 && goal != TargetType::Round)) out.push_back(cell);
        }
    return out;
}

// ---- the colour group ---------------------------------------------------------------------------

bool matchable(const FieldBall& ball) { return ball.itemType == ItemTypes::Simple || ball.itemType == ItemTypes::Cub; }

namespace {

// The list of a group search, with a mark per cell for "already listed".
struct GroupList {
    const FieldGrid& grid;
    std::vector<GridCell>& found;
    std::vector<char> listed = std::vector<char>(static_cast<std::size_t>(grid.rows() * grid::kColumns));

    void add(GridCell c) {
        found.push_back(c);
        listed[static_cast<std::size_t>(c.row * grid::kColumns + c.col)] = 1;
    }
    bool has(GridCell c) const { return listed[static_cast<std::size_t>(c.row * grid::kColumns + c.col)] != 0; }

    // From `from`, every touching ball of exactly its colour not listed yet, depth first.
    void flood(GridCell from) {
        const ItemColor color = grid.at(from)->color;
        for (GridCell n : neighbourBalls(grid, from)) {
            const FieldBall& y = *grid.at(n);
            if (y.color != color || !matchable(y) || has(n)) continue;
            add(n);
            flood(n);
        }
    }
};

}  // namespace

ColourGroup colourGroup(const FieldGrid& grid, GridCell seated, bool colorBoost) {
    ColourGroup group;
    const FieldBall* own = grid.at(seated);
    if (!own) return group;
    GroupList list{grid, group.found};
    list.add(seated);
    for (GridCell cell : grid.balls()) {
        const FieldBall& b = *grid.at(cell);
        if (b.tag != BallTag::Ball || !(colorBoost || b.color == own->color) || !matchable(b)) continue;
        if (!adjacent(seated, cell)) continue;
        list.add(cell);  // listed again when a flood reached it first
        list.flood(cell);
    }
    for (GridCell cell : group.found) appendOnce(group.balls, cell);
    group.removes = group.found.size() >= (colorBoost ? 2u : 3u);
    return group;
}

// ---- support ------------------------------------------------------------------------------------

namespace {

class SupportSearch {
public:
    SupportSearch(const FieldGrid& grid, TargetType goal)
        : grid_(grid), goal_(goal), held_(cellCount()), fallen_(cellCount()), inList_(cellCount()) {}

    std::vector<std::vector<GridCell>> run() {
        std::vector<std::vector<GridCell>> groups;
        std::vector<GridCell> working;  // shared by the whole pass, as the settling's list is
        for (GridCell x : grid_.balls()) {
            const FieldBall& b = *grid_.at(x);
            if (b.tag != BallTag::Ball || flag(held_, x) || nearBalls(x).size() > 6 || flag(fallen_, x)) continue;
            search(x, working);
            std::vector<GridCell> group;
            for (GridCell w : working)
                if (!flag(fallen_, w)) {
                    flag(fallen_, w) = true;
                    group.push_back(w);
                }
            if (!group.empty()) groups.push_back(std::move(group));
        }
        return groups;
    }

private:
    std::size_t cellCount() const { return static_cast<std::size_t>(grid_.rows() * grid::kColumns); }
    static char& flag(std::vector<char>& flags, GridCell c) {
        return flags[static_cast<std::size_t>(c.row * grid::kColumns + c.col)];
    }

    // Only balls tagged "Ball" learn their neighbours; the others hold nothing up.
    std::vector<GridCell> nearBalls(GridCell x) const {
        if (grid_.at(x)->tag != BallTag::Ball) return {};
        std::vector<GridCell> near = neighbourBalls(grid_, x);
        if (near.size() > 8) near.resize(8);
        return near;
    }

    bool heldByField(GridCell x) const {
        if (goal_ != TargetType::Round) return x.row == 0;
        const std::vector<GridCell> near = nearBalls(x);
        return std::any_of(near.begin(), near.end(), [this](GridCell n) { return grid_.at(n)->tag == BallTag::CentreBall; });
    }

    // The settling's search from x, with `b` the balls met so far: true when a held ball is met,
    // and then every ball of `b` is held too.
    bool search(GridCell x, std::vector<GridCell>& b) {
        if (heldByField(x) || flag(held_, x)) {
            for (GridCell y : b) {
                flag(held_, y) = true;
                flag(inList_, y) = false;
            }
            b.clear();
            return true;
        }
        b.push_back(x);
        flag(inList_, x) = true;
        for (GridCell n : nearBalls(x)) {
            if (flag(fallen_, n) || flag(inList_, n)) continue;
            if (search(n, b)) return true;
        }
        return false;
    }

    const FieldGrid& grid_;
    TargetType goal_;
    std::vector<char> held_, fallen_, inList_;
};

}  // namespace

std::vector<std::vector<GridCell>> unsupportedGroups(const FieldGrid& grid, TargetType goal) {
    return SupportSearch(grid, goal).run();
}

std::vector<GridCell> unsupportedBalls(const FieldGrid& grid, TargetType goal) {
    std::vector<GridCell> out;
    for (const auto& group : unsupportedGroups(grid, goal)) out.insert(out.end(), group.begin(), group.end());
    return out;
}

// ---- goals --------------------------------------------------------------------------------------

namespace {
constexpr int kTopTotal = 6;
constexpr int kRoundTotal = 1;
}  // namespace

int goalTotal(TargetType goal, int cubCount) {
    switch (goal) {
        case TargetType::Top: return kTopTotal;
        case TargetType::Round: return kRoundTotal;
        case TargetType::RescuePets: return cubCount;
    }
    return 0;
}

bool goalReached(const GoalProgress& progress) { return progress.count >= progress.total; }

bool levelComplete(const GoalProgress& progress, int stars) { return goalReached(progress) && stars > 0; }

GoalProgress goalAtLoad(TargetType goal, int cubCount, int emptyTopCells) {
    GoalProgress p{goal, 0, goalTotal(goal, cubCount)};
    if (goal == TargetType::Top) p.count = emptyTopCells;
    return p;
}

GoalProgress countLeaving(GoalProgress progress, const FieldBall& ball, int stars) {
    if (!ball.isTarget) return progress;
    if (progress.goal == TargetType::Top) ++progress.count;
    if (progress.goal == TargetType::RescuePets && !levelComplete(progress, stars)) ++progress.count;
    return progress;
}

bool onlyCentreBallLeft(const FieldGrid& grid) {
    const std::vector<GridCell> balls = grid.balls();
    return std::all_of(balls.begin(), balls.end(), [&grid](GridCell c) { return grid.at(c)->tag == BallTag::CentreBall; });
}

GoalProgress countFieldState(GoalProgress progress, const FieldGrid& grid) {
    if (progress.goal == TargetType::RescuePets || progress.count >= progress.total || !onlyCentreBallLeft(grid))
        return progress;
    progress.count = progress.goal == TargetType::Round ? progress.count + 1 : progress.total;
    return progress;
}

Verdict frameVerdict(const GoalProgress& progress, int stars, const FrameFacts& facts) {
    const bool complete = levelComplete(progress, stars);
    if (complete && (facts.playing || facts.blockedGame)) return Verdict::Win;
    if (facts.playing && !facts.block && facts.movesLeft <= 0 && !facts.ballInFlight) return Verdict::OutOfMoves;
    return Verdict::None;
}

// ---- stars --------------------------------------------------------------------------------------

int starsFor(int score, int stars, const StarThresholds& t) {
    if (score >= t.star1 && stars <= 0) stars = 1;
    if (score >= t.star2 && stars <= 1) stars = 2;
    if (score >= t.star3 && stars <= 2) stars = 3;
    return stars;
}

float progressValue(int score, const StarThresholds& t) {
    // The bar's formula as the level tuning gives it; for non-zero thresholds it is score / star3.
    const double s1 = t.star1, s3 = t.star3;
    const double value = static_cast<double>(score) * 100.0 / ((s1 / (s1 * 100.0 / s3)) * 100.0) / 100.0;
    return std::isfinite(value) ? static_cast<float>(value) : 0.0f;
}

// ---- looking ahead ------------------------------------------------------------------------------

namespace {

class ShotPlay {
public:
    ShotPlay(ShotOutcome& out, TargetType goal, const std::vector<ItemKind>* items) : out_(out), goal_(goal), items_(items) {}

    bool gone(GridCell c) const { return contains(out_.removed, c) || contains(out_.rescued, c); }

    // One ball's removal with its score multiplier: steel refuses, ice turns into its next stage,
    // a goal animal flies off.
    void remove(GridCell c, int combo) {
        const FieldBall* b = out_.after.at(c);
        if (!b || gone(c)) return;
        if (b->color == ItemColor::Unbreakable) {
            appendOnce(out_.kept, c);
            return;
        }
        if (b->itemType == ItemTypes::Breakable && b->nextStage >= 1) {
            open(c);
            return;
        }
        if (goal_ == TargetType::RescuePets && b->isTarget) {
            out_.rescued.push_back(c);
            ++out_.goalCount;
            return;
        }
        out_.removed.push_back(c);
        out_.score += combo * b->score;
        if (goal_ == TargetType::Top && b->isTarget) ++out_.goalCount;
    }

    // A breakable ball broken open: a cloud takes a plain kind of a colour drawn from the palette
    // (and keeps its tag); ice takes the kind its next stage names.
    void open(GridCell c) {
        FieldBall& b = *out_.after.at(c);
        if (b.tag == BallTag::Cloud) {
            recolour(c);
            return;
        }
        appendOnce(out_.opened, c);
        const int next = b.nextStage;
        if (items_ && next >= 1 && static_cast<std::size_t>(next) < items_->size()) {
            const FieldBall stage = FieldBall::ofKind((*items_)[static_cast<std::size_t>(next)], next);
            b.code = stage.code;
            b.color = stage.color;
            b.itemType = stage.itemType;
            b.powerUp = stage.powerUp;
            b.score = stage.score;
            b.nextStage = stage.nextStage;
        } else {
            b.itemType = ItemTypes::Simple;
            b.nextStage = 0;
        }
    }

    void recolour(GridCell c) {
        appendOnce(out_.recoloured, c);
        FieldBall& b = *out_.after.at(c);
        b.code = 0;
        b.color = ItemColor::random;
        b.itemType = ItemTypes::Simple;
        b.nextStage = 0;
    }

    // Removal sequences started together take one ball each per physics step, in the order they
    // were started; the k-th ball of a list scores k + 1 times its points.
    void runSequences(const std::vector<std::vector<GridCell>>& sequences) {
        std::size_t longest = 0;
        for (const auto& seq : sequences) longest = std::max(longest, seq.size());
        for (std::size_t i = 0; i < longest; ++i)
            for (const auto& seq : sequences)
                if (i < seq.size()) remove(seq[i], static_cast<int>(i) + 2);
    }

private:
    ShotOutcome& out_;
    TargetType goal_;
    const std::vector<ItemKind>* items_;
};

// The balls of a lightning ball's row, left to right, the lightning ball first.
std::vector<GridCell> lightningLine(const FieldGrid& grid, GridCell light) {
    std::vector<GridCell> line{light};
    for (int c = 0; c < grid::kColumns; ++c)
        if (GridCell cell{light.row, c}; cell != light && grid.occupied(cell)) line.push_back(cell);
    return line;
}

}  // namespace

ShotOutcome lookAhead(const FieldGrid& grid, GridCell seat, FieldBall shot, TargetType goal, bool colorBoost,
                      const std::vector<ItemKind>* items) {
    ShotOutcome out;
    out.after = grid;
    if (!out.after.inside(seat) || out.after.occupied(seat)) return out;
    shot.tag = BallTag::Ball;
    out.after.placeNew(seat, shot);
    ShotPlay play(out, goal, items);
    out.group = colourGroup(out.after, seat, colorBoost);
    const std::vector<GridCell> touching = neighbourBalls(out.after, seat);

    // At the landing, at once: the lightning balls it touches go, and the shot with them, each
    // starting the removal of its row; the clouds it touches turn.
    std::vector<std::vector<GridCell>> sequences;
    for (GridCell n : touching) {
        const BallTag tag = out.after.at(n)->tag;
        if (tag == BallTag::Light) out.lightning.push_back(n);
        if (tag == BallTag::Cloud) play.recolour(n);
    }
    for (GridCell light : out.lightning) {
        sequences.push_back(lightningLine(out.after, light));
        play.remove(light, 1);
        play.remove(seat, 1);
    }
    if (out.group.removes) sequences.push_back(out.group.balls);

    // A plain shot sets off the power-up balls it touches and breaks the breakable ones; the
    // colour-boost ball then goes itself.
    if (shot.powerUp != Powerups::NONE) out.powerUpsSetOff.push_back(seat);
    if (shot.itemType == ItemTypes::Simple) {
        for (GridCell n : touching) {
            const FieldBall& b = *out.after.at(n);
            if (play.gone(n)) continue;
            if (b.itemType == ItemTypes::Extra) out.powerUpsSetOff.push_back(n);
            if (b.itemType != ItemTypes::Breakable) continue;
            if (b.nextStage < 1) play.remove(n, 1);
            else play.open(n);
        }
        if (colorBoost) play.remove(seat, 1);
    }

    // Then, one physics step per ball, the removal sequences.
    play.runSequences(sequences);
    for (GridCell c : out.removed) out.after.clear(c);
    for (GridCell c : out.rescued) out.after.clear(c);

    out.falling = unsupportedBalls(out.after, goal);
    for (GridCell c : out.falling) {
        if (out.after.at(c)->isTarget && goal != TargetType::Round) ++out.goalCount;
        out.after.clear(c);
    }
    return out;
}

}  // namespace field::rules
