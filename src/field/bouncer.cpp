/*
 * Moves a ball by tween and records each move's start, goal and time in the component. Catapult
 * moves finish in a callback that marks the ball as new and lets the catapult cell check its aim
 * boost; plain moves have no follow-up. A row drop looks up the cell below by physics overlap and
 * then uses the plain move.
 */
#include "field/bouncer.h"

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "field/Ball.h"
#include "field/Square.h"
#include "field/mainscript.h"
#include "util/GameFlow.h"

namespace field {

using util::GameState;

void bouncer::begin(engine::Vec3 v) {
    tempPosition = gameObject().position();
    targetPrepare = v;
    startBounce = true;
    startTime = world().engine().time();
}

void bouncer::bounceToCatapult(engine::Vec3 v) {
    begin(v);
    world().engine().tweens().move(&gameObject(), v, kMoveSeconds, engine::Ease::Linear,
                                   [h = engine::Handle<bouncer>(this)] {
                                       // The tween can outlive the ball, so the callback goes
                                       // through a handle and does nothing once the ball is gone.
                                       if (h) h->newBall();
                                   });
    Square::setWaitForAnim(false);
}

// The game state picks the duration; in a state other than these two the fields are recorded but
// no tween starts.
void bouncer::bounceTo(engine::Vec3 v) {
    begin(v);
    const GameState state = util::GameFlow::state();
    if (state == GameState::Playing)
        world().engine().tweens().move(&gameObject(), v, kMoveSeconds, engine::Ease::Linear);
    else if (state == GameState::WinProccess)
        world().engine().tweens().move(&gameObject(), v, 0.00001f, engine::Ease::Linear);
}

void bouncer::newBall() {
    if (Ball* ball = getComponent<Ball>()) ball->newBall = true;
    Square::setWaitForAnim(false);
    mainscript* ms = mainscript::Instance();
    if (engine::GameObject* cell = ms ? ms->boxCatapult.get() : nullptr)
        if (auto* sq = cell->getComponent<Square>()) sq->CheckAimBoost();
}

void bouncer::OnTransFinished() {
    if (mainscript::Instance()) mainscript::Instance()->isAnimStarted = false;
}

// Takes the first overlapped cell that lies more than 0.1 lower and within 0.9 of the ball's
// position less its own row offset. With no match the ball stays put.
void bouncer::dropDown() {
    const engine::Vec3 p = gameObject().position();
    const engine::Vec3 shifted{p.x - offset, p.y, p.z};
    const engine::LayerMask mesh = engine::layerBit(Ball::kMeshLayer);
    for (engine::Collider* c : world().engine().physics().overlapCircleAll(p.xy(), 0.5f, mesh)) {
        const engine::Vec3 cp = c->gameObject().position();
        if (engine::distance(cp, shifted) > 0.9f || !(cp.y + 0.1f < p.y)) continue;
        const auto* sq = c->gameObject().getComponent<Square>();
        const float cellOffset = sq ? sq->offset : 0.0f;
        // Dropping into a shifted row keeps the column: a ball at x 0.67 goes to 0.67 + 0.33 =
        // 1.00. For an unshifted row the cell's own x is used.
        if (cellOffset > 0) bounceTo({p.x + cellOffset, cp.y, p.z});
        else bounceTo({cp.x, cp.y, p.z});
        return;
    }
}

}  // namespace field
