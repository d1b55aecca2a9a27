// The flight of a fired ball: the launch from the catapult, the speed and wall rules of every
// physics step, the contacts that stop it, the seating into a free cell, the ripple it sends
// through its neighbours and the hand-over to matching.

#include <algorithm>
#include <cmath>

#include "engine/Animator.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ParticleSystem.h"
#include "engine/Physics.h"
#include "engine/Rigidbody.h"
#include "engine/World.h"
#include "field/Ball.h"
#include "field/ItemKind.h"
#include "field/LevelData.h"
#include "field/LevelSessionHolder.h"
#include "field/LockLevelRounded.h"
#include "field/Square.h"
#include "field/bouncer.h"
#include "field/creatorBall.h"
#include "field/mainscript.h"
#include "util/GameFlow.h"
#include "util/GameSounds.h"

namespace field {

using util::GameState;
using engine::lerp;

namespace {

// Can be null, so each caller in this file tests the result before playing a clip.
util::GameSounds* sounds() { return util::GameSounds::Instance(); }

// Exact comparison is enough here: StopBall writes literal zeros into target, and DetectSquare
// uses this test to notice that the flight is over.
bool isZero(engine::Vec3 v) { return v.x == 0 && v.y == 0 && v.z == 0; }

}  // namespace

// The borders and the pause flag are copied once, so later changes in mainscript do not reach this
// ball through here. The very low meshPos matters to SetMesh, which turns down cells lower than
// the current choice: with y at -1000 the first free cell of the field is accepted.
void Ball::start() {
    meshPos = {-1000, -1000, -10};
    dropTarget = gameObject().position();
    Meshes = world().find("-Ball");
    if (mainscript* ms = mainscript::Instance()) {
        bottomBorder = ms->bottomBorder;
        leftBorder = ms->leftBorder;
        rightBorder = ms->rightBorder;
        isPaused = ms->isPaused;
    }
}

// Handles the release that fires the launcher ball, then catches balls that have left the field
// below or above.
void Ball::update() {
    engine::Engine& eng = world().engine();
    engine::Input& in = eng.input();
    mainscript* ms = mainscript::Instance();
    if (in.pointerReleasedThisFrame() && !in.isPointerOverInterface() && ms) {
        const GameState state = util::GameFlow::state();
        // launched and setTarget keep a ball from being fired twice. newBall2 must be empty as
        // well: StartBall fills it, so a waiting ball cannot be fired while that slot is taken.
        if (!launched && !setTarget && !ms->newBall2 && newBall && !ms->gameOver && ms->pressBeganInPlay() &&
            (state == GameState::Playing || state == GameState::WaitForTarget2)) {
            worldPos = in.pointerPosition();
            if (worldPos.y > ms->lowerLineAngle && !mainscript::StopControl() && worldPos.y < 6.0f)
                StartBall({worldPos, 0}, ms->BallOnLine[0].get(), ms->touchTheBorder[0], true);
        }
    }
    const float y = gameObject().position().y;
    // Only a fired ball can get below the launcher; a waiting one is left to its launcher cell.
    if (y < -7 && launched) {
        // The object is handed over for destruction here, so nothing below may go on using the
        // ball.
        LoseShot();
        return;
    }
    if (y > 10 && ms) {
        engine::GameObject* balls = ms->Balls.get();
        if (balls && !balls->children().empty()) {
            // Above y 10, a ball that is also higher than the first child of Balls is stopped and
            // sent looking for a cell. With no balls left there is nothing to attach to, so the
            // ball is removed instead.
            if (y > balls->children().front()->position().y) StopBall(true, nullptr);
        } else {
            destroy(false, nullptr, {});
        }
    }
}

// Turns a waiting ball into a flying one: picks the aim, switches the colliders, marks the flight
// and gives one push. After that fixedUpdate keeps the speed in range, onTriggerEnter looks for
// the stopping contact and DetectSquare predicts the cell.
void Ball::StartBall(engine::Vec3 worldPos_, Ball* targetBall_, bool touchTheBorder_, bool loseMove) {
    mainscript* ms = mainscript::Instance();
    util::GameFlow::tell(util::StateEvent::ShotLaunched);
    // The side balls of a triple shot pass false, so the whole triple costs one move.
    if (loseMove) LevelData::setLimitAmount(LevelData::LimitAmount() - 1);
    if (ms) {
        if (engine::GameObject* cat = ms->boxCatapult.get())
            if (auto* sq = cat->getComponent<Square>())
                if (engine::GameObject* fx = sq->aim_boost_effect.get()) fx->setActive(false);
        ms->destroyingBalls.clear();
    }
    targetBall = targetBall_;
    NotSorting = false;
    touchTheBorder = touchTheBorder_;
    OnThrew().invoke();
    if (ms) ms->ballsInFlight.emplace_back(this);
    engine::Vec3 aim = worldPos_;
    // A direct shot aims at the centre of the target ball rather than at the pointer. A shot that
    // bounces keeps the given point, and SwitchVelocity turns it towards the target ball at the
    // wall.
    if (Ball* t = targetBall.get(); t && !touchTheBorder) aim = t->gameObject().position();
    launched = true;
    if (util::GameSounds* bank = sounds(); bank && bank->clipCount("swish") > 0) bank->playClipOf("swish", 0);
    const engine::Vec3 pos = gameObject().position();
    mTouchOffsetX = aim.x - pos.x;
    mTouchOffsetY = aim.y - pos.y;
    // Cosine and sine of the angle give a direction of length 1: an offset of (3, 4) becomes (0.6,
    // 0.8). It only serves as DetectSquare's first ray direction; the push below uses the full
    // offset.
    const float a = std::atan2(mTouchOffsetY, mTouchOffsetX);
    xOffset = std::cos(a);
    yOffset = std::sin(a);
    speed = {xOffset, yOffset};
    if (auto* circle = getComponent<engine::CircleCollider>()) circle->setEnabled(true);
    // In flight only the circle trigger meets the field; a solid box would push the ball off its
    // line along the balls it is meant to pass.
    if (auto* box = getComponent<engine::BoxCollider>()) box->setEnabled(false);
    target = aim;
    // From here on the ball counts as flying: the speed limits, the wall rules and the contact
    // handling all depend on this flag until StopBall clears it.
    setTarget = true;
    startTime = world().engine().time();
    dropTarget = pos;
    if (ms) {
        ms->newBall = &gameObject();
        ms->newBall2 = &gameObject();
    }
    auto* body = getComponent<engine::Rigidbody>();
    // A ball without a body gets one here, with gravity off so that its path stays straight.
    if (!body) {
        body = gameObject().addComponent<engine::Rigidbody>();
        body->setGravityScale(0);
    }
    body->setMass(kFlightMass);
    // Any earlier motion is cleared first, so the push alone decides the direction.
    body->setVelocity({0, 0});
    startPos = pos;
    // The push grows with the distance to the aim: from (0, -4) to (1, 2) it is (10, 60).
    // fixedUpdate then brings the resulting speed between 15 and 20, so near and far aims fly
    // alike.
    body->addForce({(target.x - dropTarget.x) * 10, (target.y - dropTarget.y) * 10});
    startCoroutine(DetectSquare(speed));
    // Side balls carry TRIPLE too; comparing with lauchingBall keeps them from firing side balls
    // of their own.
    if (ms && powerUp == Powerups::TRIPLE && ms->lauchingBall.get() == this) FireTripleSideBalls();
}

// Each side ball copies this ball's kind and starts from its position, but follows its own aim
// line. A ball that cannot be built is skipped and the other is still fired.
void Ball::FireTripleSideBalls() {
    mainscript* ms = mainscript::Instance();
    creatorBall* builder = ms ? ms->creatorBall.get() : nullptr;
    if (!builder) return;
    for (int i = 1; i <= 2; ++i) {
        const auto n = static_cast<std::size_t>(i);
        Ball* side = builder->createBall(gameObject().position(), ItemColor::random, false, 1, nullptr);
        if (!side) continue;
        side->SetupBall(true, 1, ItemKind);
        side->setItemKind(ItemKind);
        // num selects the ball's slot in BallOnLine and reverseMesh when it stops, so it must
        // match the aim line used below; the main shot keeps the default 0.
        side->num = i;
        side->newBall = true;
        if (engine::Animator* a = side->anim.get()) a->setEnabled(false);
        side->setPowerUp(Powerups::TRIPLE);
        // Off until StartBall switches it on again, once the aim is chosen.
        if (auto* circle = side->getComponent<engine::CircleCollider>()) circle->setEnabled(false);
        const engine::Vec2 aim = ms->collidingPoints[n];
        side->StartBall({aim, 0}, ms->BallOnLine[n].get(), ms->touchTheBorder[n], false);
    }
}

void Ball::LoseShot() {
    // A fired ball that leaves the field without a seat still ends its shot: the field settles and
    // the next ball comes up.
    mainscript* ms = mainscript::Instance();
    if (newBall && !square) {
        // Cleared before the field settles, so a second call for the same ball skips the settling
        // and only asks for the object's destruction.
        newBall = false;
        if (ms) ms->BallOnLine[static_cast<std::size_t>(num)] = nullptr;
        setDestroyed(true);
        if (ms) ms->SeekAndDestroyAloneBall();
    }
    world().destroy(&gameObject());
}

void Ball::fixedUpdate() {
    if (util::GameFlow::state() == GameState::GameOver) return;
    mainscript* ms = mainscript::Instance();
    // SetMesh has chosen a cell. The move onto it happens here, inside a physics step, and the
    // flag is cleared so it happens once.
    if (stopedBall) {
        gameObject().setPosition(meshPos);
        stopedBall = false;
        if (newBall) {
            gameObject().setLayer(kBallLayer);
            if (ms) ms->checkBall = &gameObject();
            // A disabled component marks a ball at rest: onTriggerEnter ignores contacts with
            // balls that are still enabled, and ignores contacts reported to a disabled one.
            setEnabled(false);
            return;
        }
    }
    auto* body = getComponent<engine::Rigidbody>();
    const engine::Vec3 pos = gameObject().position();
    const float now = world().engine().time();
    if (body && setTarget && distance(pos, target) > 0 && !isPaused && (!ms || now > ms->dropDownTime)) {
        engine::Vec2 v = body->velocity();
        const float s = v.length();
        // Scaling keeps the direction: (0, 30) becomes (0, 20) and (6, 8), of length 10, becomes
        // (9, 12). A speed of zero is left alone, as it has no direction and would divide by zero.
        if (s > 20) v = v * (20 / s);
        else if (s < 15 && s != 0) v = v * (15 / s);
        // A nearly flat climb is made steeper, otherwise the ball would bounce between the side
        // walls many times before gaining height. Downward and level motion is not touched.
        if (v.y > 0 && v.y < 1.5f) v.y = 1.7f;
        body->setVelocity(v);
    }
    if (setTarget) triggerEnter();
    // A piercing ball that has gone past the field ends off the screen.
    const float y = gameObject().position().y;
    // setTarget is tested again because triggerEnter may just have ended the flight.
    if (fireBall && setTarget && (y <= -10 || y >= 5) && ms) ms->DestroySingle(&gameObject(), 0.00001f);
}

// Called by fixedUpdate in each step of the flight, not by the physics engine. Crossing the bottom
// ends the shot without a search for a cell; crossing a side reverses it.
void Ball::triggerEnter() {
    const engine::Vec3 p = gameObject().position();
    if (p.y <= bottomBorder && target.y < 0) {
        ExplEffect();
        StopBall(false, nullptr);
        LoseShot();
        return;
    }
    // The wall tests also need target.x on that wall's side. SwitchVelocity mirrors target.x, so
    // after a plain bounce a ball still slightly past -3.5 in the next step is not turned back
    // into the wall.
    if (p.x <= leftBorder && target.x < 0) SwitchVelocity();
    if (p.x >= rightBorder && target.x > 0) SwitchVelocity();
}

void Ball::Pierce(engine::GameObject& other) {
    const std::string& tag = other.tag();
    // Matches any tag containing one of these words. Such objects neither stop the ball nor use up
    // its limit.
    for (const char* spared : {"animal", "empty", "centerball"})
        if (tag.find(spared) != std::string::npos) return;
    mainscript* ms = mainscript::Instance();
    Ball* touched = other.getComponent<Ball>();
    // With the starting limit of 10, nine contacts are pierced while the count falls from 9 to 1.
    // The tenth brings it to 0, and the ball stops there and looks for a cell.
    if (--fireBallLimit >= 1) {
        if (touched) fireballArray.emplace_back(touched);
        if (ms) ms->DestroySingle(&other, 0.1f);
        return;
    }
    StopBall(true, &other);
    std::vector<Ball*> pierced;
    // The list holds handles because the delayed removals above may already have taken some of
    // these balls; those are left out.
    for (const auto& h : fireballArray)
        if (Ball* b = h.get()) pierced.push_back(b);
    fireballArray.clear();
    if (ms) ms->destroyBallsArray(pierced, 0.00001f, false, {});
}

void Ball::SwitchVelocity() {
    // Mirrored even when there is no body, since the wall tests read target rather than the
    // velocity.
    target = {-target.x, target.y, 0};
    auto* body = getComponent<engine::Rigidbody>();
    if (!body) return;
    const engine::Vec2 v = body->velocity();
    body->setVelocity({-v.x, v.y});
    // For a planned bounce the mirrored path is replaced by a straight line to the target ball.
    // The speed of 10 is below the lower limit, so fixedUpdate raises it to 15 in a later step.
    if (Ball* t = targetBall.get(); touchTheBorder && t) {
        target = t->gameObject().position();
        body->setVelocity((target - gameObject().position()).xy().normalized() * 10);
    }
}

void Ball::onTriggerEnter(engine::Collider& otherCollider) {
    if (!enabled()) return;
    mainscript* ms = mainscript::Instance();
    engine::GameObject& other = otherCollider.gameObject();
    const std::string& own = gameObject().name();
    const bool reserved = ms && ms->reverseMesh[0] != nullptr;
    if (other.name().find("ball") != std::string::npos && setTarget && own.find("bug") == std::string::npos && !reserved) {
        Ball* ob = other.getComponent<Ball>();
        // An enabled ball has not been seated yet, so balls flying together, as in a triple shot,
        // do not stop each other.
        if (ob && ob->enabled()) return;
        if (other.compareTag("black_hole") && util::GameFlow::state() == GameState::Playing) {
            if (util::GameSounds* bank = sounds()) bank->playClip("black_hole");
            if (ms) ms->DestroySingle(&gameObject(), 0.1f);
        }
        if (fireBall) {
            Pierce(other);
            return;
        }
        Ball* t = targetBall.get();
        // With a known target the ball passes the others until it touches that one. If the target
        // is missing or already gone, the first ball touched stops it.
        if (!t || &t->gameObject() == &other) StopBall(true, &other);
        return;
    }
    // An object whose name starts with "bug" is not stopped by balls: it destroys those of its own
    // colour and passes the rest.
    if (other.name().rfind("ball", 0) == 0 && setTarget && own.rfind("bug", 0) == 0 && !reserved) {
        if (Ball* ob = other.getComponent<Ball>(); ob && ob->color() == color()) world().destroy(&other);
        return;
    }
    const TargetType goal = LevelData::GetTarget();
    // findMesh is already set once a ball has stopped, so the border cannot start a second search.
    if (other.name() == "TopBorder" && setTarget && (goal == TargetType::Top || goal == TargetType::RescuePets) && !findMesh)
        StopBall(true, nullptr);
}

// Ends the flight and restores the box collider. With pulltoMesh the search for a cell follows in
// pullToMesh; without it the caller decides what becomes of the ball.
void Ball::StopBall(bool pulltoMesh, engine::GameObject* otherBall) {
    mainscript* ms = mainscript::Instance();
    launched = true;
    if (ms) {
        ms->latestLaunchedBall = &gameObject();
        if (LevelSession* session = liveSession()) session->lastBall = {gameObject().position().x, gameObject().position().y};
        creatorBall* builder = ms->creatorBall.get();
        Ball* onLine = ms->BallOnLine[static_cast<std::size_t>(num)].get();
        Ball* other = otherBall ? otherBall->getComponent<Ball>() : nullptr;
        if (builder) {
            // Cells are opened around the ball aimed at, or around the one touched if no seated
            // ball is on the aim line. pullToMesh needs these colliders to find a cell.
            if (onLine && onLine->square) builder->EnableGridCollidersAroundSquare(onLine->square.get());
            else if (other && other->square) builder->EnableGridCollidersAroundSquare(other->square.get());
        }
    }
    // A target of exactly zero is also the signal that ends the DetectSquare loop.
    target = {0, 0, 0};
    setTarget = false;
    if (auto* body = getComponent<engine::Rigidbody>()) body->setVelocity({0, 0});
    // Keeps the loop in pullToMesh running until SetMesh finds a free cell and clears it.
    findMesh = true;
    if (auto* box = getComponent<engine::BoxCollider>()) {
        box->setEnabled(true);
        box->setOffset({0, 0});
        box->setSize({0.6f, 0.6f});
    }
    if (pulltoMesh) startCoroutine(pullToMesh(otherBall, {}));
    if (ms) ms->reverseMesh[static_cast<std::size_t>(num)] = nullptr;
}

// Offers one cell to the stopped ball and returns the choice so far, which stays busyMesh when the
// offer is refused. The cell is not claimed here; pullToMesh does that after all candidates have
// been offered.
Square* Ball::SetMesh(engine::Collider* obj, Square* busyMesh) {
    auto* sq = obj ? obj->gameObject().getComponent<Square>() : nullptr;
    if (!sq) {
        if (mainscript* ms = mainscript::Instance()) ms->DestroySingle(&gameObject(), 0.00001f);
        return busyMesh;
    }
    // A cell the flying ball itself touched on its way has learnt it by contact; it is still free.
    if (sq->Busy() && sq->Busy() != this) return busyMesh;
    // Any free cell ends the search, even one that loses the height test below. The highest wins:
    // of free cells at 2.0 and 2.5 the one at 2.5 is kept in either order, and at equal height the
    // later offer wins.
    findMesh = false;
    stopedBall = true;
    const engine::Vec3 p = sq->gameObject().position();
    if (p.y < meshPos.y) return busyMesh;
    meshPos = p;
    return sq;
}

// Seats a stopped ball over several physics steps: it drops the body, widens the search until a
// cell is free, claims it, then starts the ripple and the matching. The cell colliders are
// switched off half a second later.
engine::Task Ball::pullToMesh(engine::Handle<engine::GameObject> otherBall, std::function<void()> callback) {
    (void)otherBall;
    mainscript* ms = mainscript::Instance();
    if (engine::GameObject* meshes = Meshes.get()) gameObject().setParent(meshes, true);
    if (auto* body = getComponent<engine::Rigidbody>()) world().destroy(body);
    co_await engine::physicsStep();
    dropTarget = gameObject().position();
    Square* chosen = nullptr;
    engine::Physics& physics = world().engine().physics();
    const engine::LayerMask cells = engine::layerBit(kMeshLayer);
    Square* reserved = ms ? ms->reverseMesh[static_cast<std::size_t>(num)] : nullptr;
    if (reserved && reserved->boxCollider) {
        SetMesh(reserved->boxCollider.get(), nullptr);
    } else {
        float radius = 0.2f;
        while (findMesh && !destroyStarted) {
            const engine::Vec2 c = gameObject().position().xy();
            // The cells right under the ball's centre are tried first; the wider circle is used
            // only when none of them is free.
            auto near = physics.overlapCircleAll(c, 0.1f, cells);
            std::sort(near.begin(), near.end(), [c](engine::Collider* a, engine::Collider* b) {
                return distance(a->gameObject().position().xy(), c) < distance(b->gameObject().position().xy(), c);
            });
            for (engine::Collider* col : near) chosen = SetMesh(col, chosen);
            if (findMesh)
                for (engine::Collider* col : physics.overlapCircleAll(c, radius, cells)) chosen = SetMesh(col, chosen);
            if (chosen && !findMesh) {
                // Claimed only after both queries, so just the final choice is marked although
                // several cells may have been offered.
                chosen->setBusy(this);
                if (auto* mover = getComponent<bouncer>()) mover->offset = chosen->offset;
                if (LevelData::GetTarget() == TargetType::Round && LockLevelRounded::Instance())
                    LockLevelRounded::Instance()->Rotate(target, gameObject().position());
            }
            // The radius grows from 0.2 to 0.4, 0.6 and 0.8, so the third failed pass is the one
            // that opens all cells.
            if (findMesh) radius += 0.2f;
            // The ball stopped away from the cells opened for its aim (it met another ball on the
            // way): open them all, or it would search for ever.
            if (findMesh && radius > 0.7f && ms && ms->creatorBall) ms->creatorBall->EnableGridColliders();
            // No free cell anywhere near (a ball that flew past a round field and stopped at the top
            // of the screen): the shot is lost, or the search would hold the game for good.
            if (findMesh && radius > kCellSearchGiveUp) {
                LoseShot();
                co_return;
            }
            // Waits even when a cell has been found, because fixedUpdate moves the ball onto it in
            // a physics step and the ripple below works from the ball's position.
            co_await engine::physicsStep();
        }
    }
    if (destroyStarted) co_return;
    if (ms) ms->connectNearBallsGlobal();
    if (chosen && ms) {
        // PlayHitAnim skips balls already in the table, so entries left from an earlier shot would
        // keep them still.
        ms->animTable.clear();
        PlayHitAnim(gameObject().position(), ms->animTable);
    }
    AfterStopBall();
    co_await engine::seconds(0.5f);
    if (ms && ms->creatorBall) ms->creatorBall->OffGridColliders();
    if (callback) callback();
}

// While the ball flies, looks ahead every 0.2 seconds for the cell it may land in and stores it in
// targetSquare. Three parallel rays, from the centre and 0.3 to each side, roughly cover the
// ball's width.
engine::Task Ball::DetectSquare(engine::Vec2 dir) {
    engine::Physics& physics = world().engine().physics();
    const engine::LayerMask ballMask = engine::layerBit(kBallLayer);
    const engine::LayerMask meshMask = engine::layerBit(kMeshLayer);
    while (!isZero(target)) {
        // The real velocity replaces the launch direction as soon as there is one, so the
        // prediction follows the ball after a bounce.
        if (auto* body = getComponent<engine::Rigidbody>(); body && body->velocity().lengthSquared() > 0) dir = body->velocity();
        const engine::Vec2 c = gameObject().position().xy();
        const engine::Vec2 origins[3] = {c, c + engine::Vec2{0.3f, 0}, c - engine::Vec2{0.3f, 0}};
        std::vector<engine::RaycastHit> hits;
        for (engine::Vec2 o : origins)
            for (const auto& h : physics.raycastAll(o, dir, 10000, ballMask)) hits.push_back(h);
        // The hits of three rays were gathered one ray after another, so they must be ordered
        // together to find the nearest ball.
        std::sort(hits.begin(), hits.end(), [c](const engine::RaycastHit& a, const engine::RaycastHit& b) {
            return distance(a.collider->gameObject().position().xy(), c) < distance(b.collider->gameObject().position().xy(), c);
        });
        for (const auto& h : hits) {
            if (h.collider->gameObject().layer() != kBallLayer) continue;
            Ball* b = h.collider->gameObject().getComponent<Ball>();
            if (b && b->square) {
                // Must come before the second set of rays, which can only hit cells whose
                // colliders are on.
                b->square->EnableMeshesAround();
                bool found = false;
                for (engine::Vec2 o : origins) {
                    for (const auto& mh : physics.raycastAll(o, dir, 10000, meshMask)) {
                        auto* sq = mh.collider->gameObject().getComponent<Square>();
                        if (sq && !sq->Busy()) {
                            targetSquare = sq;
                            found = true;
                            break;
                        }
                    }
                    if (found) break;
                }
            }
            // Only the nearest ball matters; those behind it cannot be reached first.
            break;
        }
        co_await engine::seconds(0.2f);
    }
}

// Pushes the balls within 0.5 away from the new one, then lets the new ball recoil from the first
// neighbour found. Neighbours are added until the table holds 50, and the ripple does not spread
// beyond this circle.
void Ball::PlayHitAnim(engine::Vec3 newBallPos, std::unordered_set<const Ball*>& table) {
    engine::Physics& physics = world().engine().physics();
    Ball* first = nullptr;
    for (engine::Collider* c : physics.overlapCircleAll(gameObject().position().xy(), 0.5f, engine::layerBit(kBallLayer))) {
        Ball* b = c->gameObject().getComponent<Ball>();
        if (!b) continue;
        if (!first && b != this) first = b;
        if (b != this && !table.count(b) && table.size() <= 49) b->PlayHitAnimCorStart(newBallPos, 0.15f, table);
    }
    if (first && !table.count(this)) PlayHitAnimCorStart(first->gameObject().position(), 0, table);
}

void Ball::PlayHitAnimCorStart(engine::Vec3 newBallPos, float force, std::unordered_set<const Ball*>& table) {
    // A second ripple would take a shifted position as the place to return to, so one must finish
    // first.
    if (animStarted) return;
    animStarted = true;
    table.insert(this);
    // Recorded in the table but not moved.
    if (gameObject().compareTag("centerball")) return;
    startCoroutine(HitRipple(newBallPos, force));
}

engine::Task Ball::HitRipple(engine::Vec3 newBallPos, float force) {
    // The resting place, read before any movement; both the outward and the return leg are
    // measured from it.
    const engine::Vec3 startLocal = gameObject().localPosition();
    co_await engine::physicsStep();
    engine::Vec3 pos = gameObject().position();
    // Closer balls are pushed harder: at distance 0.5 a base of 0.15 becomes 2.15, which gives a
    // shift of 0.215 and a rate of 10.75, or about 0.09 seconds for each leg.
    force += 1.0f / distance(pos, newBallPos);
    engine::GameObject* parent = gameObject().parent();
    if (!parent) {
        animStarted = false;
        co_return;
    }
    engine::Vec3 d = pos - newBallPos;
    // The shift is applied in local coordinates, so the world direction is turned back by the
    // grandparent's rotation, converted from degrees to radians.
    const float angle = parent->parent() ? -parent->parent()->rotation() * 3.14159265f / 180.0f : 0.0f;
    d = {d.x * std::cos(angle) - d.y * std::sin(angle), d.x * std::sin(angle) + d.y * std::cos(angle), 0};
    const float len = d.length();
    // Two balls at the same point have no direction between them and an infinite force; the
    // movement is then skipped.
    if (len > 0 && std::isfinite(force)) {
        d = d * (1.0f / len);
        const engine::Vec3 out = startLocal + d * (force / 10.0f);
        const float rate = force * 5.0f;
        for (int phase = 0; phase < 2; ++phase) {
            const engine::Vec3 from = gameObject().localPosition();
            const engine::Vec3 to = phase == 0 ? out : startLocal;
            const float t0 = world().engine().time();
            float progress = 0;
            while (progress < 1) {
                // Falling takes over the position, so the ripple leaves without putting the ball
                // back.
                if (falling) co_return;
                progress = std::min((world().engine().time() - t0) * rate, 1.0f);
                gameObject().setLocalPosition(lerp(from, to, progress));
                if (progress < 1) co_await engine::nextFrame();
            }
        }
    }
    gameObject().setLocalPosition(startLocal);
    animStarted = false;
}

// Matching runs first, then the power-ups, then the breakable neighbours. The aim line is released
// and newBall cleared last, after which LoseShot no longer treats the ball as a shot in progress.
void Ball::AfterStopBall() {
    DestroyMatchColors();
    // The group search runs again only after a power-up has changed the field: with none to run it
    // would find the group being removed a second time.
    if (powerUp != Powerups::NONE || touchesPowerUpBall())
        ExecutPowerupsAround([h = engine::Handle<Ball>(this)] {
            // Power-ups may have removed this ball by the time the callback runs, hence the
            // handle.
            if (Ball* b = h.get()) b->DestroyMatchColors();
        });
    if (ItemKind && ItemKind->itemType == ItemTypes::Simple) CheckNearBreakable();
    if (mainscript* ms = mainscript::Instance()) ms->BallOnLine[static_cast<std::size_t>(num)] = nullptr;
    newBall = false;
}

// Removes the ball when anything on layer 14 or on the launcher layer, 17, lies within 0.1 of its
// centre.
void Ball::CheckBallCrossedBorder() {
    engine::Physics& physics = world().engine().physics();
    const engine::Vec2 c = gameObject().position().xy();
    if (physics.overlapCircle(c, 0.1f, engine::layerBit(14)) || physics.overlapCircle(c, 0.1f, engine::layerBit(17)))
        if (mainscript* ms = mainscript::Instance()) ms->DestroySingle(&gameObject(), 0.00001f);
}

void Ball::PushBallAFterWin() {
    if (util::GameSounds* bank = sounds()) bank->playClip("bubble_cannon");
    if (auto* box = getComponent<engine::BoxCollider>()) {
        box->setEnabled(true);
        box->setOffset({0, 0});
        box->setSize({0.5f, 0.5f});
        box->setEnabled(false);
    }
    if (auto* circle = getComponent<engine::CircleCollider>()) circle->setEnabled(false);
    setTarget = true;
    startTime = world().engine().time();
    target = {static_cast<float>(world().engine().random().range(-3, 3)), 2, 0};
    // dropTarget is the position the ball started from: with (0, -4) and a random x of 1 the push
    // is (1, 6), without the factor of 10 used at launch.
    if (auto* body = getComponent<engine::Rigidbody>())
        body->addForce({target.x - dropTarget.x, target.y - dropTarget.y});
    gameObject().setTag("Destroy");
    startCoroutine(PushCor());
}

engine::Task Ball::PushCor() {
    co_await engine::seconds(0.6f);
    destroy(false, nullptr, {});
}

void Ball::ExplEffect() {
    const engine::Vec3 p = gameObject().position();
    // The template is preferred; without it a burst in the ball's score colour is made in code.
    if (world().hasTemplate("Particles/BubbleExplosion")) {
        world().instantiate("Particles/BubbleExplosion", {p.x, p.y, p.z - 20}, 0);
        return;
    }
    engine::ParticleSystem::makeBurst(world(), p.xy(), GetScoreColor());
}

}  // namespace field
