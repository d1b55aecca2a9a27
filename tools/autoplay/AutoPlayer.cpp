/*
 * Plays the open level shot by shot: each turn waits until the game is back in Playing, copies the
 * seated balls into a Field snapshot, lets sweepAims compare the aims and fires the best one as
 * pointer input. For each aim a line follower finds the probe point where the ball would stop, and
 * a valuing function turns that probe into a number. The player advances the game only through the
 * frame callback, so nothing moves while a shot is being chosen. Waits have fixed lengths and aims
 * are rounded before firing, because script() must describe the same run in text.
 */
#include "AutoPlayer.h"

#include "AimSweep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <sstream>
#include <string>

#include "app/ScriptDriver.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/Pressable.h"
#include "engine/World.h"
#include "field/AimGeometry.h"
#include "field/Ball.h"
#include "field/DrawLine.h"
#include "field/ItemKind.h"
#include "field/Lamp.h"
#include "field/LevelData.h"
#include "field/Square.h"
#include "field/Pot.h"
#include "field/mainscript.h"
#include "flow/GameEvent.h"

namespace autoplay {

using engine::Vec2;
using field::Ball;
using field::Square;
using flow::GameState;

namespace {

// Seconds waited after closing the tutorial, tapping a lamp or swapping. script() prints it with
// two decimals, so a value needing more digits would replay with a different wait.
constexpr float kSwapWait = 0.5f;

GameState state() { return flow::GameEvent::GameStatus(); }

// True from the first stage of a win, before its menu shows, so the shooting loop stops as soon as
// the level is decided.
bool isWon(GameState s) { return s == GameState::WinProccess || s == GameState::WinBanner || s == GameState::WinMenu; }
bool isLost(GameState s) { return s == GameState::OutOfMoves || s == GameState::PreFailed || s == GameState::GameOver; }

// Null both when the object is absent and when it has no Square, so callers need a single check.
Square* squareOf(engine::World& world, const char* name) {
    engine::GameObject* o = world.find(name);
    return o ? o->getComponent<Square>() : nullptr;
}

// Balls of other kinds, or with no kind at all, never join a colour group, but they still fill a
// cell and can drop when their support goes.
bool matchable(const Ball& b) {
    return b.ItemKind && (b.ItemKind->itemType == field::ItemTypes::Simple || b.ItemKind->itemType == field::ItemTypes::Cub);
}

// A point a whole `reach` away from another on either axis is no nearer than that in all (the
// distance of the two is at least each axis's difference), so the costly distance can be skipped.
bool outOfReach(Vec2 a, Vec2 b, float reach) { return std::fabs(a.x - b.x) >= reach || std::fabs(a.y - b.y) >= reach; }

// The field as cells: positions, the balls in them and which cells touch. All is read once:
// nothing moves or changes while one shot is chosen (no frame runs).
struct Field {
    // This list, positions, balls and touching share one index: entry i of each describes the same
    // cell.
    std::vector<Square*> cells;
    std::vector<Vec2> positions;
    // Null for an empty cell and also for one whose ball is already destroyed, which therefore
    // counts as free to land in.
    std::vector<Ball*> balls;
    std::vector<std::vector<int>> touching;  // each in ascending order
    float spacing = 1;

    explicit Field(engine::World& world) {
        for (engine::GameObject* o : world.findAllWithTag("Mesh"))
            if (auto* sq = o->getComponent<Square>(); sq && !o->isDestroyed()) {
                cells.push_back(sq);
                positions.push_back(o->position().xy());
                Ball* b = sq->Busy();
                balls.push_back(b && !b->Destroyed() ? b : nullptr);
            }
        // The spacing is the smallest gap between consecutive cells of one row. Pairs from
        // different rows are skipped, and 10 remains when no such pair exists.
        float best = 10;
        for (std::size_t i = 0; i + 1 < cells.size(); ++i)
            if (cells[i]->row == cells[i + 1]->row) best = std::min(best, distance(pos(i), pos(i + 1)));
        spacing = best;
        // Runs last because it needs the positions and the spacing. The margin of a fifth accepts
        // neighbours that are not exactly one spacing away, while a cell two spacings along the
        // row stays out.
        findTouching(spacing * 1.2f);
    }
    // The cells nearer than `reach` to each other, found along the cells in order of x.
    void findTouching(float reach) {
        const std::size_t n = cells.size();
        touching.assign(n, {});
        std::vector<std::size_t> byX(n);
        for (std::size_t i = 0; i < n; ++i) byX[i] = i;
        std::sort(byX.begin(), byX.end(), [&](std::size_t a, std::size_t b) { return pos(a).x < pos(b).x; });
        // With the cells in x order, the inner loop can stop at the first one a full reach to the
        // right, since those after it are no nearer. Each pair is met once and entered in both
        // lists.
        for (std::size_t k = 0; k < n; ++k)
            for (std::size_t m = k + 1; m < n && pos(byX[m]).x - pos(byX[k]).x < reach; ++m) {
                const std::size_t i = byX[k], j = byX[m];
                if (outOfReach(pos(i), pos(j), reach) || !(distance(pos(i), pos(j)) < reach)) continue;
                touching[i].push_back(static_cast<int>(j));
                touching[j].push_back(static_cast<int>(i));
            }
        // Pairs were found in order of x, so each list still has to be put into index order.
        for (auto& list : touching) std::sort(list.begin(), list.end());
    }
    Vec2 pos(std::size_t i) const { return positions[i]; }
    Ball* ball(std::size_t i) const { return balls[i]; }
    // Index of the empty cell nearest to p, or -1 when none lies within 1.3 spacings. On equal
    // distances the lower index wins, because only a strictly smaller distance replaces the best.
    int freeCellNear(Vec2 p) const {
        int best = -1;
        float bestD = spacing * 1.3f;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // bestD shrinks with each better cell, so this cheap test rejects more cells as the
            // search goes on.
            if (ball(i) || outOfReach(pos(i), p, bestD)) continue;
            const float d = distance(pos(i), p);
            if (d < bestD) {
                bestD = d;
                best = static_cast<int>(i);
            }
        }
        return best;
    }
};

// How good a power-up landing next to `probe` is: the balls its effect reaches, the goal balls most.
float valueOfPowerUpLanding(const Field& field, Vec2 probe, field::Powerups power) {
    const int landing = field.freeCellNear(probe);
    // A negative value tells sweepAims that there is no cell to land in; it turns this into -1
    // when winning and 0 when losing.
    if (landing < 0) return -1;
    const Vec2 at = field.pos(static_cast<std::size_t>(landing));
    const float s = field.spacing;
    float value = 0;
    for (std::size_t i = 0; i < field.cells.size(); ++i) {
        Ball* b = field.ball(i);
        if (!b) continue;
        const Vec2 p = field.pos(i);
        bool reached = false;
        // Ranges are measured from the landing cell in units of the cell spacing, so they hold at
        // whatever scale the field has.
        switch (power) {
            case field::Powerups::FIRE: reached = distance(p, at) < 2.2f * s; break;
            case field::Powerups::TRIPLE: reached = distance(p, at) < 1.2f * s; break;
            // Takes the row just above the landing. With a spacing of 1 and a landing at y = 2,
            // balls from y = 2.57 to 3.17 are reached.
            case field::Powerups::WATER: reached = std::fabs(p.y - (at.y + 0.87f * s)) < 0.3f * s; break;
            // Takes a narrow column above the landing, up to 6.5 spacings high. A ball half a
            // spacing to the side is already outside it.
            case field::Powerups::GROW: reached = std::fabs(p.x - at.x) < 0.3f * s && p.y > at.y && p.y < at.y + 6.5f * s; break;
            case field::Powerups::NONE: break;
        }
        if (!reached) continue;
        value += 1;
        // A goal ball counts 9 in all, so reaching one beats reaching eight ordinary balls.
        if (b->isTarget) value += 8;
    }
    return value;
}

// How good a landing next to `probe` is for a ball of `colour`: the balls it removes and drops,
// the goal balls most; a landing that removes nothing is worth a little per ball it joins.
float valueOfLanding(const Field& field, Vec2 probe, int colour) {
    const int landing = field.freeCellNear(probe);
    if (landing < 0) return -1;
    // The group of the shot's colour the landing joins (a mark per cell).
    const std::size_t n = field.cells.size();
    // seen also marks cells that fail the colour test, so each cell is judged once however many
    // neighbours lead to it.
    std::vector<char> group(n, 0), seen(n, 0);
    std::size_t groupSize = 0;
    // The flood starts from the empty landing cell, which is never marked as part of the group.
    // groupSize therefore counts only balls already seated, not the shot itself.
    std::deque<int> open{landing};
    seen[static_cast<std::size_t>(landing)] = 1;
    while (!open.empty()) {
        const int i = open.front();
        open.pop_front();
        for (int j : field.touching[static_cast<std::size_t>(i)]) {
            const auto cell = static_cast<std::size_t>(j);
            if (seen[cell]) continue;
            seen[cell] = 1;
            Ball* b = field.ball(cell);
            if (b && matchable(*b) && static_cast<int>(b->color()) == colour) {
                group[cell] = 1;
                ++groupSize;
                open.push_back(j);
            }
        }
    }
    // Two seated balls plus the shot make the three needed for a removal.
    const bool removes = groupSize >= 2;
    // What would still hang from the top (or from the centre ball of a round field) without it.
    std::vector<char> held(n, 0);
    // held is filled only for a landing that removes something; the counting loop below does not
    // consult it otherwise.
    if (removes) {
        const bool round = field::LevelData::GetTarget() == field::TargetType::Round;
        std::deque<int> from;
        for (std::size_t i = 0; i < n; ++i) {
            Ball* b = field.ball(i);
            // Balls of the group are about to go, so they can neither anchor others here nor pass
            // support on in the flood below.
            if (!b || group[i]) continue;
            if (round ? b->gameObject().compareTag("centerball") : field.cells[i]->row == 0) {
                held[i] = 1;
                from.push_back(static_cast<int>(i));
            }
        }
        while (!from.empty()) {
            const int i = from.front();
            from.pop_front();
            for (int j : field.touching[static_cast<std::size_t>(i)]) {
                const auto cell = static_cast<std::size_t>(j);
                // Support spreads only through balls that stay. One that this flood never reaches
                // has lost its link to the anchors and is counted as dropping.
                if (!held[cell] && !group[cell] && field.ball(cell)) {
                    held[cell] = 1;
                    from.push_back(j);
                }
            }
        }
    }
    // Without a removal groupSize is 0 or 1, so this gives 0 or 0.3, well under the 2 or more that
    // a removal earns.
    float value = removes ? 0 : 0.3f * static_cast<float>(groupSize);
    const field::TargetType target = field::LevelData::GetTarget();
    for (std::size_t i = 0; i < n; ++i) {
        Ball* b = field.ball(i);
        if (!b || !removes) continue;
        // Matched and dropped balls count alike. Removing two balls and dropping one pet on a
        // RescuePets level gives 3 + 8 = 11, before the small bonus for height.
        const bool goes = group[i] || !held[i];
        if (!goes) continue;
        value += 1;
        if (b->isTarget) value += target == field::TargetType::RescuePets ? 8.0f : 4.0f;
    }
    // Between equal landings, the higher one (nearer the goals) is better.
    value += 0.01f * field.pos(static_cast<std::size_t>(landing)).y;
    return value;
}

// Reads the live cells instead of a Field, since frames have run since the last snapshot.
// Destroyed balls and the centre ball are left out.
int ballsOnField(engine::World& world) {
    int n = 0;
    for (engine::GameObject* o : world.findAllWithTag("Mesh")) {
        auto* sq = o->getComponent<Square>();
        Ball* b = sq && !o->isDestroyed() ? sq->Busy() : nullptr;
        if (b && !b->Destroyed() && !b->gameObject().compareTag("centerball")) ++n;
    }
    return n;
}


// Shared by aimScene and followLineWithPhysics, so both ways of following a line look at the same
// layers.
constexpr engine::LayerMask kLineMask = engine::layerBit(Ball::kBallLayer) | engine::layerBit(field::DrawLine::kBorderLayer);

}  // namespace

// Turns the enabled box and circle colliders on the line's layers into plain shapes. One collider
// of another type gives up the whole scene, because a scene lacking it would let lines pass where
// the game stops them.
std::optional<field::aim::AimScene> AutoPlayer::aimScene(engine::World& world, const engine::GameObject& shot) {
    field::aim::AimScene scene;
    scene.roundField = field::LevelData::GetTarget() == field::TargetType::Round;
    for (engine::Collider* c : world.findObjectsOfType<engine::Collider>()) {
        const engine::GameObject& o = c->gameObject();
        // Comes before the shape test, so a disabled collider or one on another layer cannot void
        // the scene.
        if (!c->enabled() || (kLineMask & engine::layerBit(o.layer())) == 0) continue;
        field::aim::AimBox shape;
        const engine::Vec3 scale = o.lossyScale();
        if (auto* box = dynamic_cast<engine::BoxCollider*>(c)) {
            // The absolute scale keeps a mirrored object's size positive, and the small minimum
            // keeps a flat box from having no thickness.
            shape.halfWidth = std::max(box->size().x * 0.5f * std::fabs(scale.x), 1e-4f);
            shape.halfHeight = std::max(box->size().y * 0.5f * std::fabs(scale.y), 1e-4f);
        } else if (auto* circle = dynamic_cast<engine::CircleCollider*>(c)) {
            shape.circle = true;
            // A circle stays a circle under uneven scale: the larger axis sets its radius.
            shape.halfWidth = shape.halfHeight = circle->radius() * std::max(std::fabs(scale.x), std::fabs(scale.y));
        } else {
            return std::nullopt;
        }
        // The starting kind for border objects; those not named below remain walls.
        shape.kind = field::aim::Obstacle::Wall;
        // The shot's own collider must not stop the line it is about to fly along.
        if (o.layer() == Ball::kBallLayer) shape.kind = &o == &shot ? field::aim::Obstacle::PassedBy : field::aim::Obstacle::Ball;
        else if (o.name() == "GameOverBorder" || o.name() == "borderForRoundedLevels") shape.kind = field::aim::Obstacle::PassedBy;
        else if (o.name() == "TopBorder") shape.kind = field::aim::Obstacle::TopEdge;
        const Vec2 at = o.position().xy();
        shape.centre = {at.x, at.y};
        shape.turnRadians = o.rotation() * engine::kDegToRad;
        // The scale keeps its sign here, unlike in the sizes, so a mirrored object has its offset
        // on the mirrored side.
        shape.offset = {c->offset().x * scale.x, c->offset().y * scale.y};
        // The id is the shape's index in boxes, so it has to be taken before the push.
        shape.id = static_cast<int>(scene.boxes.size());
        scene.boxes.push_back(shape);
    }
    return scene;
}

// Values the aims for the ball in the catapult or, with catapultBall false, for the waiting one as
// if it had been swapped in. It takes a new snapshot on each call, so a result is out of date once
// a lamp or a swap has changed the ball.
std::optional<AutoPlayer::Landing> AutoPlayer::bestLanding(bool catapultBall, Goal goal) {
    engine::World& world = engine_.world();
    field::mainscript* ms = field::mainscript::Instance();
    Square* catapult = squareOf(world, "boxCatapult");
    Square* source = catapultBall ? catapult : squareOf(world, "boxSecond");
    Ball* shot = source ? source->Busy() : nullptr;
    if (!ms || !catapult || !shot) return std::nullopt;
    // The line starts at the catapult for the waiting ball too, because a swap puts it there
    // before it is fired.
    const Vec2 from = catapult->gameObject().position().xy();
    const std::optional<field::aim::AimScene> scene = aimScene(world, shot->gameObject());
    const Field field(world);
    const engine::GameObject* hub = world.findWithTag("centerball");
    auto follow = [&](field::FieldPoint d) -> std::optional<field::FieldPoint> {
        // Off at most one side wall, to the first ball or the top edge.
        if (scene) {
            // When the geometry could be built its answer is final: a line that ends nowhere is
            // not tried again with physics.
            if (const std::optional<field::aim::AimEnd> end = field::aim::traceAim(*scene, {from.x, from.y}, d)) return end->probe;
            return std::nullopt;
        }
        if (const std::optional<Vec2> p = followLineWithPhysics(from, {d.x, d.y}, shot->gameObject())) return field::FieldPoint{p->x, p->y};
        return std::nullopt;
    };
    auto valueAt = [&](field::FieldPoint p) {
        // A ball carrying a power-up is valued by the reach of its effect; its colour plays no
        // part.
        return shot->powerUp != field::Powerups::NONE ? valueOfPowerUpLanding(field, {p.x, p.y}, shot->powerUp)
                                                      : valueOfLanding(field, {p.x, p.y}, static_cast<int>(shot->color()));
    };
    // Playing to lose keeps low on the field, or far from a round field's centre ball.
    auto awayFromGoal = [&](field::FieldPoint p) { return hub ? -0.2f * distance({p.x, p.y}, hub->position().xy()) : 0.2f * p.y; };
    // When losing, the lowest total wins. Without a centre ball, a landing at y = 4 that joins and
    // removes nothing scores about 0.04 + 0.8 = 0.84, while an aim that leaves the field scores
    // -0.5 and is preferred.
    const std::optional<AimChoice> best =
        sweepAims({from.x, from.y}, ms->lowerLineAngle, goal == Goal::Win, follow, valueAt, awayFromGoal);
    if (!best) return std::nullopt;
    return Landing{{best->pointer.x, best->pointer.y}, best->value};
}

// Follows at most two straight legs, the second after one wall. It gives nothing when the line
// meets a second wall or no stopping object. dir must have length one for the offsets below to be
// distances.
std::optional<Vec2> AutoPlayer::followLineWithPhysics(Vec2 from, Vec2 dir, const engine::GameObject& shot) {
    engine::Physics& physics = engine_.physics();
    Vec2 start = from;
    std::optional<Vec2> probe;
    for (int leg = 0; leg < 2 && !probe; ++leg) {
        bool turned = false;
        // Starting slightly ahead keeps the second leg from hitting the wall it has just left. The
        // loop acts on the first hit that counts, so it relies on the hits coming nearest first.
        for (const engine::RaycastHit& hit : physics.linecastAll(start + dir * 0.05f, start + dir * 40.0f, kLineMask)) {
            const engine::GameObject& o = hit.collider->gameObject();
            if (o.layer() == Ball::kBallLayer) {
                if (&o == &shot) continue;
                // Steps back along the line from the ball that was hit, into the free space before
                // it. A hit at (1, 3) going straight up gives the probe (1, 2.55).
                probe = hit.point - dir * (0.45f * 1.0f);
                break;
            }
            if (o.name() == "GameOverBorder" || o.name() == "borderForRoundedLevels") continue;
            if (o.name() == "TopBorder") {
                // A round field has no top edge to stop at: the ball flies on, a wasted shot.
                if (field::LevelData::GetTarget() != field::TargetType::Round) probe = hit.point - Vec2{0, 0.3f};
                break;
            }
            // Walls are taken as vertical, so only x turns round: (0.6, 0.8) becomes (-0.6, 0.8).
            start = hit.point;
            dir = {-dir.x, dir.y};
            turned = true;
            break;
        }
        if (!turned) break;
    }
    return probe;
}

// Runs frames until the game is in Playing and has then settled. False means that the level ended
// or that time ran out; only a timeout fills stuck_, which play() puts into its stop reason.
bool AutoPlayer::waitUntilReady() {
    // Mirrors the script's `until Playing 60` and `wait`.
    const float giveUp = engine_.unscaledTime() + kReadyTimeout;
    while (state() != GameState::Playing) {
        if (isWon(state()) || isLost(state())) return false;
        step();
        if (engine_.unscaledTime() > giveUp) {
            field::mainscript* ms = field::mainscript::Instance();
            stuck_ = std::string(flow::gameStateName(state())) + " for " + std::to_string(static_cast<int>(kReadyTimeout)) +
                     " s; ball in flight: " + (ms && ms->anyBallInFlight() ? "yes" : "no") + "; balls marked for removal: " +
                     std::to_string(engine_.world().findObjectsOfType<field::WaitForDestroyComponent>().size());
            return false;
        }
    }
    waitSeconds(kSettleWait);
    // Frames ran during the settling wait, so the state may have changed and is looked at again.
    return state() == GameState::Playing;
}

void AutoPlayer::waitSeconds(float seconds) {
    // As the driver's `wait`: to the microsecond on the unscaled clock.
    const float end = engine_.unscaledTime() + seconds;
    // Comparing whole microseconds keeps float error from adding a frame: an end of 0.8 and a
    // clock at 0.7999999 both round to 800000, so the wait is over.
    const auto endUs = static_cast<std::int64_t>(std::llround(static_cast<double>(end) * 1e6));
    while (static_cast<std::int64_t>(std::llround(static_cast<double>(engine_.unscaledTime()) * 1e6)) < endUs) step();
}

// Presses the button only if it is visible. One frame runs for the press before the wait is timed,
// even when thenWait is 0.
bool AutoPlayer::pressIfShowing(const char* name, float thenWait) {
    engine::Pressable* button = app::visibleButton(engine_.world(), name);
    if (!button) return false;
    button->press();
    step();
    waitSeconds(thenWait);
    return true;
}

Vec2 AutoPlayer::asScripted(Vec2 aim) {
    // The aim as a script line writes it and the driver reads it back.
    char x[32], y[32];
    // Four decimals, as in the shoot line: 1.23456 becomes 1.2346 here, so the live shot and its
    // replay use the same number.
    std::snprintf(x, sizeof x, "%.4f", static_cast<double>(aim.x));
    std::snprintf(y, sizeof y, "%.4f", static_cast<double>(aim.y));
    return {std::stof(x), std::stof(y)};
}

// Press and release fall in separate frames, so the game sees the pointer held down before it is
// let go.
void AutoPlayer::fire(Vec2 aim) {
    engine::Input& input = engine_.input();
    input.pointerDown(aim);
    step();
    input.pointerMove(aim);
    input.pointerUp();
    step();
}

const char* AutoPlayer::useFullLamp() {
    // The first full lamp that a tap accepts turns the catapult ball into its power-up.
    for (const char* name : {"LampFire", "LampWater", "LampGrow", "LampTriple"}) {
        engine::GameObject* o = engine_.world().find(name);
        auto* lamp = o ? o->getComponent<field::Lamp>() : nullptr;
        // The tap comes last in the test, so only a full lamp is pressed; one that is full but not
        // showing lets the loop go on to the next.
        if (lamp && lamp->full() && pressIfShowing(name, kSwapWait)) return name;
    }
    return nullptr;
}

AutoPlayer::AutoPlayer(engine::Engine& engine, std::function<void()> frame) : engine_(engine), frame_(std::move(frame)) {
    // The default step captures this, so it belongs to this very object and would not follow a
    // copy.
    if (!frame_) frame_ = [this] { engine_.frame(); };
}

PlayResult AutoPlayer::play(Goal goal, int maxShots) {
    PlayResult result;
    // Read before the first shot, while it is still the level's full allowance.
    result.movesLimit = static_cast<int>(field::LevelData::LimitAmount());
    for (int n = 0; n < maxShots; ++n) {
        if (!waitUntilReady()) {
            result.stopReason = isWon(state()) || isLost(state()) ? "the level ended" : "the game stayed in " + stuck_;
            break;
        }
        const bool closedTutorial = pressIfShowing("TutorialClose", kSwapWait);
        // The lamp goes before the aim is chosen, because it changes the ball that bestLanding
        // values.
        const char* lamp = goal == Goal::Win ? useFullLamp() : nullptr;
        std::optional<Landing> now = bestLanding(true, goal);
        if (!now) {
            Square* catapult = squareOf(engine_.world(), "boxCatapult");
            result.stopReason = catapult && catapult->Busy() ? "no aim reaches the field" : "no ball in the catapult";
            break;
        }
        Shot shot{now->aim, false, closedTutorial, lamp ? lamp : ""};
        if (goal == Goal::Win) {
            // After a lamp the waiting ball is not considered, so the power-up just bought stays
            // in the catapult.
            const std::optional<Landing> next = lamp ? std::nullopt : bestLanding(false, goal);
            // The margin avoids swaps for tiny gains: 2.04 against 2.03 keeps the ball, 3.04
            // against 2.03 swaps. The aim is then chosen again for the ball now loaded.
            if (next && next->value > now->value + 0.5f && pressIfShowing("Change", kSwapWait))
                if (std::optional<Landing> swapped = bestLanding(true, goal)) shot = {swapped->aim, true, closedTutorial, ""};
        }
        // Rounded before both firing and recording, so the stored shot is exactly the one played.
        shot.aim = asScripted(shot.aim);
        fire(shot.aim);
        result.shots.push_back(shot);
    }
    // Must be read before the frames below run, since a win uses up the remaining moves.
    result.movesLeft = static_cast<int>(field::LevelData::LimitAmount());
    // Let the end play out to its menu state.
    auto atMenu = [] { return state() == GameState::WinMenu || state() == GameState::PreFailed || state() == GameState::GameOver; };
    // Bounded at 3600 frames, so play() returns even if the end never reaches a menu.
    for (int i = 0; i < 60 * 60 && !atMenu(); ++i) step();
    const GameState end = state();
    result.ballsLeft = ballsOnField(engine_.world());
    result.finalState = std::string(flow::gameStateName(end));
    result.won = isWon(end);
    result.lost = isLost(end);
    result.score = field::mainscript::Score();
    result.stars = field::mainscript::Instance() ? field::mainscript::Instance()->stars : 0;
    return result;
}

// Writes each shot in the order play() acted: ready, settle, tutorial, lamp, swap, shoot. A replay
// in another order would aim with a different ball.
std::string AutoPlayer::script(const PlayResult& result) {
    std::ostringstream out;
    char line[96];
    for (const Shot& s : result.shots) {
        // The 60 is written out here and has to agree with kReadyTimeout.
        out << "until Playing 60\n";
        std::snprintf(line, sizeof line, "wait %.2f\n", static_cast<double>(kSettleWait));
        out << line;
        if (s.closeTutorialFirst) {
            out << "click TutorialClose\n";
            std::snprintf(line, sizeof line, "wait %.2f\n", static_cast<double>(kSwapWait));
            out << line;
        }
        if (!s.lampFirst.empty()) {
            out << "click " << s.lampFirst << "\n";
            std::snprintf(line, sizeof line, "wait %.2f\n", static_cast<double>(kSwapWait));
            out << line;
        }
        if (s.swapFirst) {
            out << "click Change\n";
            std::snprintf(line, sizeof line, "wait %.2f\n", static_cast<double>(kSwapWait));
            out << line;
        }
        std::snprintf(line, sizeof line, "shoot %.4f %.4f\n", static_cast<double>(s.aim.x), static_cast<double>(s.aim.y));
        out << line;
    }
    return out.str();
}

// Adds its line only when the button was pressed, so the script holds no click that did not
// happen.
bool AutoPlayer::click(const char* button, std::string& out) {
    if (!pressIfShowing(button, 0)) return false;
    out += std::string("click ") + button + "\n";
    return true;
}

// The game waits for the exact value while the line keeps two decimals, so 0.333 would replay as
// 0.33; pass values that fit.
void AutoPlayer::wait(float seconds, std::string& out) {
    waitSeconds(seconds);
    char line[32];
    std::snprintf(line, sizeof line, "wait %.2f\n", static_cast<double>(seconds));
    out += line;
}

bool AutoPlayer::until(const char* name, float limit, std::string& out) {
    // As the driver's `until`: the state is looked at before each frame.
    const float giveUp = engine_.unscaledTime() + limit;
    // If the state already holds, no frame runs, but the line is still written.
    while (flow::gameStateName(state()) != name) {
        if (engine_.unscaledTime() >= giveUp) return false;
        step();
    }
    char line[64];
    // The limit loses its fraction here: 2.5 is written as 2, so whole seconds are needed for an
    // equal replay.
    std::snprintf(line, sizeof line, "until %s %d\n", name, static_cast<int>(limit));
    out += line;
    return true;
}

}  // namespace autoplay
