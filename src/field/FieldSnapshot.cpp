/*
 * Copies the settled balls of the scene into a plain grid and works out where that grid lies on
 * the screen. grid() takes its candidates and their order from restingBalls(), then builds each
 * record with codeOf() and tagOf(). frame() is separate and needs only the positions of the
 * builder's first two squares. Nothing is cached, so a result describes the scene at the moment of
 * the call.
 */
#include "field/FieldSnapshot.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "field/Ball.h"
#include "field/ItemKind.h"
#include "field/Square.h"
#include "field/creatorBall.h"
#include "player/LevelEditorBase.h"

namespace field {

// Projects the offset from the origin onto `across` and its perpendicular, so `across` must have
// length 1 or distances get scaled. With across (0, 1), an offset of (0, 2) becomes (2, 0).
FieldPoint GridFrame::toGrid(engine::Vec3 world) const {
    const engine::Vec2 d = world.xy() - origin;
    return {d.x * across.x + d.y * across.y, -d.x * across.y + d.y * across.x};
}

float GridFrame::turnDegrees() const { return std::atan2(across.y, across.x) * 180.0f / 3.14159265358979f; }

std::vector<Ball*> FieldSnapshot::restingBalls(engine::World& world) {
    std::vector<Ball*> out;
    for (const char* tag : {"Ball", "centerball", "light", "cloud"})
        for (engine::GameObject* o : world.findAllWithTag(tag))
            if (Ball* b = o->getComponent<Ball>();
                b && b->square && !b->falling && !b->Destroyed() && !b->enabled() && o->layer() == Ball::kBallLayer)
                out.push_back(b);
    // The balls were collected tag by tag; sorting by object id merges the groups into the one
    // order that grid() numbers.
    std::sort(out.begin(), out.end(), [](const Ball* a, const Ball* b) { return a->gameObject().id() < b->gameObject().id(); });
    return out;
}

BallTag FieldSnapshot::tagOf(const Ball& ball) {
    const engine::GameObject& o = ball.gameObject();
    if (o.compareTag("centerball")) return BallTag::CentreBall;
    if (o.compareTag("light")) return BallTag::Light;
    if (o.compareTag("cloud")) return BallTag::Cloud;
    return BallTag::Ball;
}

int FieldSnapshot::codeOf(const Ball& ball) {
    const player::LevelEditorBase* settings = player::LevelEditorBase::THIS();
    if (!settings || !ball.ItemKind) return 0;
    const auto& items = settings->items;
    // The subtraction below is only defined for a pointer into this table. The table's first entry
    // also gives 0.
    if (ball.ItemKind < items.data() || ball.ItemKind >= items.data() + items.size()) return 0;
    return static_cast<int>(ball.ItemKind - items.data());
}

FieldGrid FieldSnapshot::grid(engine::World& world, const creatorBall& builder) {
    FieldGrid grid(builder.lastRow + 1);
    int order = 0;
    for (Ball* b : restingBalls(world)) {
        const GridCell cell{b->square->row, b->square->col};
        // When two balls claim one cell, the lower id keeps it. Skipped balls use up no order
        // number.
        if (!b->ItemKind || !grid.inside(cell) || grid.occupied(cell)) continue;
        FieldBall ball = FieldBall::ofKind(*b->ItemKind, codeOf(*b));
        ball.tag = tagOf(*b);
        ball.isTarget = b->isTarget;
        ball.order = order++;
        grid.place(cell, ball);
    }
    return grid;
}

GridFrame FieldSnapshot::frame(const creatorBall& builder) {
    if (builder.squares.size() < 2) return {};
    const engine::Vec2 o = builder.squares[0]->gameObject().position().xy();
    const engine::Vec2 d = builder.squares[1]->gameObject().position().xy() - o;
    const float length = d.length();
    // Two squares at the same place give no direction, so the field then counts as unturned.
    return {o, length > 0 ? d / length : engine::Vec2{1, 0}};
}

}  // namespace field
