/*
 * Traces the shot under the held pointer and turns the trace into dots. update() checks the press
 * and the game state, then calls Draw() for shot 0 and, for a triple ball, for shots 1 and 2.
 * Draw() walks the hits along the line, hands a wall to wallHit(), which adds the bounce or looks
 * for a cell at the top edge, and then lets GeneratePositionsPoints() place the dots. The shots
 * share one waypoints array, so each overwrites the last, while the results for the launch go into
 * mainscript under the shot's own index.
 */
#include "field/DrawLine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Collider.h"
#include "engine/Drawable.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/LineRenderer.h"
#include "engine/Physics.h"
#include "engine/World.h"
#include "field/Ball.h"
#include "field/LevelData.h"
#include "field/Square.h"
#include "field/mainscript.h"
#include "util/GameFlow.h"
#include "player/BoostVariables.h"

namespace field {

using engine::Vec2;

namespace {

constexpr float kDegrees = 180.0f / 3.14159265358979f;
// Far from any reachable pointer position: the next computation always counts as a move.
constexpr engine::Vec3 kNoPointer{std::numeric_limits<float>::max(), 0, 0};

// The result lies between 0 and 180 degrees and carries no side. The clamp keeps rounding from
// pushing the cosine past 1, where acos gives NaN; a zero vector gives 0.
float unsignedAngle(Vec2 a, Vec2 b) {
    const float la = a.length(), lb = b.length();
    if (!(la > 0) || !(lb > 0)) return 0;
    const float c = std::clamp((a.x * b.x + a.y * b.y) / (la * lb), -1.0f, 1.0f);
    return std::acos(c) * kDegrees;
}

// The dots take the colour of the ball in the catapult.
engine::Color colourOf(ItemColor c) {
    switch (c) {
        case ItemColor::BLUE: return engine::Color::rgba(70, 150, 255);
        case ItemColor::GREEN: return engine::Color::rgba(90, 210, 90);
        case ItemColor::RED: return engine::Color::rgba(240, 70, 70);
        case ItemColor::VIOLET: return engine::Color::rgba(190, 100, 240);
        case ItemColor::YELLOW: return engine::Color::rgba(250, 220, 60);
        case ItemColor::ORANGE: return engine::Color::rgba(255, 150, 40);
        default: return engine::kWhite;
    }
}

void show(engine::LineRenderer* line, bool on) {
    if (line && line->gameObject().activeSelf() != on) line->gameObject().setActive(on);
}

}  // namespace

// The angle runs clockwise from straight up, hence sine for x and cosine for y. From w0 (0, 0) to
// a right wall at (3, 3) with addAngle 180, back is (-3, -3), its angle to up is 135, the sum 315,
// and the result about (-70.7, 70.7), up and to the left.
Vec2 DrawLine::reflectedEnd(Vec2 w0, Vec2 p, float addAngle) {
    const Vec2 back = w0 - p;
    const float a = p.x <= 0 ? unsignedAngle(back, {0, -1}) : unsignedAngle(back, {0, 1});
    const float theta = (a + addAngle) / kDegrees;
    return {100.0f * std::sin(theta), 100.0f * std::cos(theta)};
}

DrawLine* DrawLine::Instance() { return engine::registered<DrawLine>(); }

void DrawLine::awake() { instanceEntry_.emplace(world().engine().registry(), this); }

void DrawLine::onDestroy() {
    instanceEntry_.reset();
}

void DrawLine::start() {
    mainscript* ms = mainscript::Instance();
    engine::GameObject* catapult = ms && ms->boxCatapult ? ms->boxCatapult.get() : world().find("boxCatapult");
    waypoints[0] = catapult ? catapult->position().xy() : gameObject().position().xy();
    waypoints[1] = waypoints[0] + Vec2{0, 5};
    waypoints[2] = waypoints[1];
    lastMousePos = kNoPointer;
    // GeneratePositionsPoints() shows the first segment, so HidePoints() has to follow it, or a
    // line would show until update() first hides it.
    for (int num = 0; num < 3; ++num) {
        GeneratePoints(num);
        GeneratePositionsPoints(waypoints, num);
        HidePoints(num);
    }
}

void DrawLine::GeneratePoints(int num) {
    const auto i = static_cast<std::size_t>(num);
    auto make = [&](const char* name, float spacing) {
        engine::GameObject* o = world().createObject(std::string(name) + std::to_string(num), &gameObject());
        auto* line = o->addComponent<engine::LineRenderer>();
        line->setDotArt("aim_dot");
        line->setDotSpacing(spacing);
        line->setDotSize(0.24f);
        line->setEndDotScale(0.8f);
        line->setScrollSpeed(5.0f);  // the dots march along the line
        line->setSortingLayer(engine::kLayerEffects);
        return line;
    };
    if (!pointers[i]) pointers[i] = make("AimLine", kFirstSpacing);
    if (!pointers2[i]) pointers2[i] = make("AimLineBounce", kSecondSpacing);
}

int DrawLine::GetAimPoints() const { return player::BoostVariables::current().AimBoost ? kSecondDots : kPlainAimPoints; }

void DrawLine::GeneratePositionsPoints(const std::array<Vec2, 3>& w, int num) {
    const auto i = static_cast<std::size_t>(num);
    mainscript* ms = mainscript::Instance();
    const Square* catapult = ms && ms->boxCatapult ? ms->boxCatapult->getComponent<Square>() : nullptr;
    if (catapult && catapult->Busy()) col = colourOf(catapult->Busy()->color());
    HidePoints(num);
    // The aim boost lights every dot up.
    const bool glow = boostLight_ || player::BoostVariables::current().AimBoost;
    for (engine::LineRenderer* line : {pointers[i].get(), pointers2[i].get()})
        if (line) line->setDotGlow(glow ? "aim_dot_glow" : "", 2.6f);

    // First segment: dots 1 / 1.5 apart from the launcher, never past w1.
    if (engine::LineRenderer* line = pointers[i].get()) {
        const Vec2 seg = w[1] - w[0];
        // Seventeen dots have 16 gaps, so the cap is 16 / 1.5, about 10.67 units; a wall 4 units
        // away cuts the line at 4.
        const float len = std::min(seg.length(), static_cast<float>(kFirstDots - 1) * kFirstSpacing);
        const Vec2 end = len > 0 ? w[0] + seg.normalized() * len : w[0];
        line->setPositions({w[0], end});
        line->setColor(col);
        show(line, true);
    }
    // Second segment: a few dots 0.5 apart after the wall, while they lie before w2.
    if (engine::LineRenderer* line = pointers2[i].get()) {
        const Vec2 seg = w[2] - w[1];
        const float len = seg.length();
        // Dot n sits n * 0.5 after the wall. For a len of 0.8 the dots at 0 and 0.5 fit, so count
        // is 2 and reach 0.51; for 0.4 only the one on the wall fits, and a single dot is not
        // shown.
        int count = 0;
        while (count < GetAimPoints() && static_cast<float>(count) * kSecondSpacing < len) ++count;
        bounceDots_[i] = count > 1 ? count : 0;
        if (count > 1) {
            // A hair past the last dot, so the renderer places it.
            const float reach = static_cast<float>(count - 1) * kSecondSpacing + 0.01f;
            line->setPositions({w[1], w[1] + seg.normalized() * reach});
            line->setColor(col);
            show(line, true);
        }
    }
}

void DrawLine::HidePoints(int num) {
    const auto i = static_cast<std::size_t>(num);
    bounceDots_[i] = 0;
    show(pointers[i].get(), false);
    show(pointers2[i].get(), false);
}

void DrawLine::HideAllPoints() {
    for (int num = 0; num < 3; ++num) HidePoints(num);
}

bool DrawLine::shown(int num) const {
    const engine::LineRenderer* line = pointers[static_cast<std::size_t>(num)].get();
    return line && line->gameObject().activeSelf();
}

std::vector<Vec2> DrawLine::bouncePath(int num) const {
    const engine::LineRenderer* line = pointers2[static_cast<std::size_t>(num)].get();
    // HidePoints() leaves the old positions in the renderer, so the active flag tells whether they
    // still count.
    if (!line || !line->gameObject().activeSelf()) return {};
    return line->positions();
}

bool DrawLine::dotsGlow() const {
    const engine::LineRenderer* line = pointers[0].get();
    return line && !line->dotGlowArt().empty();
}

void DrawLine::EnableBoostLight() { boostLight_ = true; }

void DrawLine::update() {
    engine::Input& in = world().engine().input();
    if (in.pointerPressedThisFrame() && !in.isPointerOverInterface()) {
        draw = true;
        // Draw() rebuilds the dots only after a move, and the release hid them, so a press on the
        // same spot as before has to count as a move.
        lastMousePos = kNoPointer;
    }
    if (in.pointerReleasedThisFrame() || !in.pointerHeld()) draw = false;
    if (!draw) {
        HideAllPoints();
        return;
    }
    mainscript* ms = mainscript::Instance();
    if (!ms || mainscript::StopControl() || util::GameFlow::state() != util::GameState::Playing) return;
    // Shot 0 goes first because it sets startAnim, which the side shots reuse.
    Draw(waypoints, 0);
    const Ball* launching = ms->lauchingBall.get();
    if (launching && launching->powerUp == Powerups::TRIPLE) {
        Draw(waypoints, 1);
        Draw(waypoints, 2);
    }
}

void DrawLine::Draw(std::array<Vec2, 3>& w, int num) {
    mainscript* ms = mainscript::Instance();
    if (!ms) return;
    engine::Engine& eng = world().engine();
    const auto i = static_cast<std::size_t>(num);
    Vec2 p = eng.input().pointerPosition();
    if (p.y < ms->lowerLineAngle) {
        HideAllPoints();
        return;
    }
    // With the pointer at x = 2 the side shots aim at 3.5 and 0.5.
    if (num == 1) p.x += kSideShotOffset;
    if (num == 2) p.x -= kSideShotOffset;
    if (mainscript::StopControl()) return;
    if (num == 0) {
        const engine::Vec3 now{p.x, p.y, 0};
        // True while the pointer rests. It spares only the rebuilding of the dots; the hits below
        // are still traced on each call, so the controller's values follow balls that move.
        startAnim = now.x == lastMousePos.x && now.y == lastMousePos.y && now.z == lastMousePos.z;
        lastMousePos = now;
    }

    const Vec2 d = (p - w[0]).normalized();
    engine::Physics& physics = eng.physics();
    const engine::LayerMask mask = engine::kAllLayers & ~engine::layerBit(Ball::kMeshLayer);
    // Which way a wall turns the line depends on the side the last computation ended on.
    const bool lastEndedLeft = w[1].x < 0;
    // The first wall or ball in the list ends the loop, which relies on the hits coming nearest
    // first.
    for (const engine::RaycastHit& hit : physics.linecastAll(w[0], w[0] + d * 100.0f, mask)) {
        addAngle = lastEndedLeft ? 10.0f : 180.0f;
        const engine::GameObject& o = hit.collider->gameObject();
        if (o.layer() == kBorderLayer && o.name() != "GameOverBorder" && o.name() != "borderForRoundedLevels") {
            wallHit(w, num, hit);
            break;
        }
        if (o.layer() == Ball::kBallLayer) {
            if (num == 0) ms->reverseMesh[0] = nullptr;
            ms->BallOnLine[i] = o.getComponent<Ball>();
            ms->touchTheBorder[i] = false;
            reflected_[i] = {0, 0};
            w[1] = w[2] = hit.point;
            break;
        }
        ms->BallOnLine[i].reset();
        if (num == 0) ms->reverseMesh[0] = nullptr;
        ms->touchTheBorder[i] = false;
        reflected_[i] = {0, 0};
        // A hit that is neither wall nor ball gives a provisional 10-unit line; the loop goes on,
        // and a later wall or ball replaces it.
        w[1] = w[2] = w[0] + d * 10.0f;
    }
    if (!startAnim) GeneratePositionsPoints(w, num);
}

void DrawLine::wallHit(std::array<Vec2, 3>& w, int num, const engine::RaycastHit& hit) {
    mainscript* ms = mainscript::Instance();
    const auto i = static_cast<std::size_t>(num);
    const Vec2 p = hit.point;
    const bool top = hit.collider->gameObject().name() == "TopBorder";
    if (top && LevelData::GetTarget() != TargetType::Round) GetReversSquare(w[1], w[0], num);
    if (ms->collidingPoints.size() <= i) ms->collidingPoints.resize(3);
    ms->collidingPoints[i] = p;
    if (num == 0) {
        ms->BallOnLine[0].reset();
        ms->touchTheBorder[0] = false;
    }
    w[1] = w[2] = p;
    if (!top) w[2] = reflectedEnd(w[0], p, addAngle);
    // Stored before the ray below may replace w[2] with a ball's position, after which it no
    // longer gives the direction.
    reflected_[i] = top ? Vec2{0, 0} : w[2].normalized();
    // reflectedEnd() measures from the origin, so after a side wall w[2] itself gives the
    // direction, with no need to subtract w[1].
    const Vec2 dir = w[2].normalized();
    if (!(dir.length() > 0)) return;
    // Only balls can answer this ray, so the wall it starts on does not stop it, and a second wall
    // does not bend the line again.
    const engine::LayerMask balls = engine::layerBit(Ball::kBallLayer);
    if (auto ballHit = world().engine().physics().raycast(w[1], dir, 1000.0f, balls)) {
        ms->BallOnLine[i] = ballHit->collider->gameObject().getComponent<Ball>();
        ms->touchTheBorder[i] = true;
        w[2] = ballHit->point;
    }
}

void DrawLine::GetReversSquare(Vec2 firstPos, Vec2 endPos, int num) {
    mainscript* ms = mainscript::Instance();
    if (!ms) return;
    const auto i = static_cast<std::size_t>(num);
    // Cleared first, so null afterwards means that no free cell was found on the segment.
    ms->reverseMesh[i] = nullptr;
    // The cells' colliders are mostly switched off between shots, so the cells on the line are
    // found from their boxes directly: the free one nearest firstPos wins.
    const Vec2 seg = endPos - firstPos;
    const float len = seg.length();
    if (!(len > 0)) return;
    const Vec2 dir = seg * (1.0f / len);
    float best = std::numeric_limits<float>::max();
    for (engine::GameObject* cell : world().findAllWithTag("Mesh")) {
        Square* sq = cell->getComponent<Square>();
        if (!sq || sq->Busy() || cell->isDestroyed()) continue;
        const auto* box = sq->boxCollider.get();
        // A cell without a collider counts as a 1 by 1 square around its own position.
        const Vec2 half = (box ? box->size() : Vec2{1, 1}) * 0.5f;
        const Vec2 c = cell->position().xy() + (box ? box->offset() : Vec2{0, 0});
        // Slab test of the segment against the cell's box.
        float t0 = 0, t1 = len;
        bool hitBox = true;
        // Each axis narrows [t0, t1], the stretch inside the box. From (0, 0) straight up with len
        // 5 and a cell of half size 0.5 at (0, 3), x leaves [0, 5] and y cuts it to [2.5, 3.5], so
        // the box is entered at 2.5.
        for (int axis = 0; axis < 2 && hitBox; ++axis) {
            const float o = axis == 0 ? firstPos.x : firstPos.y;
            const float dd = axis == 0 ? dir.x : dir.y;
            const float lo = (axis == 0 ? c.x - half.x : c.y - half.y);
            const float hi = (axis == 0 ? c.x + half.x : c.y + half.y);
            // A line parallel to this pair of sides lies between them throughout or not at all,
            // and dividing by dd would be meaningless.
            if (std::fabs(dd) < 1e-6f) {
                if (o < lo || o > hi) hitBox = false;
                continue;
            }
            float ta = (lo - o) / dd, tb = (hi - o) / dd;
            // Heading toward smaller coordinates, the hi side is met first; the swap keeps ta the
            // entry and tb the exit.
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            if (t0 > t1) hitBox = false;
        }
        if (!hitBox || t0 >= best) continue;
        best = t0;
        ms->reverseMesh[i] = sq;
    }
}

}  // namespace field
