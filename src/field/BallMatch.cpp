// What follows a seated shot: the colour group of the fired ball, its removal one ball per physics
// step with rising scores, breakable balls opening, and the settling of the field, in which every
// group no longer held from the top falls under gravity into the catchers or off the screen.

#include <algorithm>
#include <map>
#include <memory>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Rigidbody.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "field/Ball.h"
#include "field/ColorManager.h"
#include "field/FieldRules.h"
#include "field/FieldSnapshot.h"
#include "field/Cub.h"
#include "field/ItemKind.h"
#include "field/LevelData.h"
#include "field/Pot.h"
#include "field/ScorePopup.h"
#include "field/Square.h"
#include "field/bouncer.h"
#include "field/creatorBall.h"
#include "field/mainscript.h"
#include "util/GameFlow.h"
#include "util/GameSounds.h"
#include "player/LevelEditorBase.h"

namespace field {

using util::GameState;
using engine::lerp;

namespace {

// A ball without a kind never matches, and neither does an Unbreakable, Breakable or Extra one
// unless its itemType is Simple or Cub, so such balls neither join a colour group nor carry it
// further.
bool matchable(const Ball& b) {
    return b.ItemKind && (b.ItemKind->itemType == ItemTypes::Simple || b.ItemKind->itemType == ItemTypes::Cub);
}

bool contains(const std::vector<Ball*>& v, const Ball* b) { return std::find(v.begin(), v.end(), b) != v.end(); }

}  // namespace

// ---- group search -------------------------------------------------------------------------------

void Ball::DestroyMatchColors() {
    // The callback starts the settling of the field. It runs at once when no group is large
    // enough, and otherwise after DestroyCor has worked through the last ball.
    checkNearestColor([] {
        if (mainscript* ms = mainscript::Instance()) ms->SeekAndDestroyAloneBall();
    });
    if (mainscript* ms = mainscript::Instance()) ms->checkBall = nullptr;
}

bool Ball::ColorComparision(const Ball& ball, ItemColor c, bool boost) { return boost || ball.color() == c; }

// Builds the colour group in two stages: direct neighbours within 0.9 are taken here, then each
// one spreads through balls of its own colour. With colorBoost the neighbours may differ in
// colour, so one wildcard can gather several groups at once.
void Ball::checkNearestColor(std::function<void()> callback) {
    // A ball already marked destroyed searches for nothing but still calls back, because the
    // settling that ends the shot depends on that call.
    if (destroyed_) {
        if (callback) callback();
        return;
    }
    mainscript* ms = mainscript::Instance();
    // The list starts with this ball, so it counts toward the threshold and the spreading search
    // cannot add it a second time.
    std::vector<Ball*> list{this};
    const engine::Vec3 here = gameObject().position();
    for (engine::GameObject* o : world().findAllWithTag("Ball")) {
        Ball* b = o->getComponent<Ball>();
        if (!b || !ColorComparision(*b, color(), colorBoost) || !matchable(*b)) continue;
        const float d = distance(here, o->position());
        // The test d > 0 leaves out this ball itself. A neighbour already reached through an
        // earlier one is listed again here, but that takes three different balls, so a repeat
        // cannot fake a match, and destroyBallsArray drops it.
        if (d > 0 && d <= 0.9f) {
            list.push_back(b);
            b->checkNextNearestColor(list, 0);
        }
    }
    // SettleSequence reads this count to decide how long to wait before it looks for unsupported
    // balls.
    if (ms) ms->countOfPreparedToDestroy = static_cast<int>(list.size());
    // A wildcard needs one matching neighbour, since 1 + 1 reaches 2; an ordinary ball needs two
    // more of its colour. A shorter list resets the combo.
    const std::size_t threshold = colorBoost ? 2 : 3;
    if (list.size() < threshold && ms) ms->setComboCount(0);
    if (ms) ms->dropingDown = false;
    // This comes before the threshold test, so lightning and clouds touched by the ball react even
    // when the shot matches nothing.
    FindLight(this);
    if (list.size() < threshold) {
        if (callback) callback();
        return;
    }
    if (ms) {
        ms->setComboCount(ms->ComboCount() + 1);
        ms->destroyBallsArray(list, 0.00001f, false, callback);
    }
}

// A depth-first flood in which the shared list b is both the result and the record of visited
// balls. Each ball is added before its own neighbours are searched, which is what ends the
// recursion.
void Ball::checkNextNearestColor(std::vector<Ball*>& b, int counter) {
    const engine::Vec3 here = gameObject().position();
    for (engine::Collider* c : world().engine().physics().overlapCircleAll(here.xy(), 1.0f, engine::layerBit(kBallLayer))) {
        Ball* y = c->gameObject().getComponent<Ball>();
        // The overlap query can report a collider that merely reaches into the circle, so the
        // distance between centres is checked again.
        if (!y || y->color() != color() || !matchable(*y) || distance(here, y->gameObject().position()) > 1.0f || contains(b, y))
            continue;
        b.push_back(y);
        y->checkNextNearestColor(b, counter + 1);
    }
}

// Rebuilds the neighbour list from scratch, with at most eight entries. touchesCentreBall,
// checkNearestBall and the power-up code read this list rather than the physics world, so it must
// be refreshed after balls have moved or gone.
void Ball::connectNearBalls() {
    nearBalls.clear();
    for (engine::Collider* c :
         world().engine().physics().overlapCircleAll(gameObject().position().xy(), 0.5f, engine::layerBit(kBallLayer))) {
        Ball* b = c->gameObject().getComponent<Ball>();
        if (!b || b == this) continue;
        if (nearBalls.size() >= 8) break;
        // A ball reported through more than one collider is still stored once.
        if (std::none_of(nearBalls.begin(), nearBalls.end(), [b](const auto& h) { return h.get() == b; })) nearBalls.emplace_back(b);
    }
}

bool Ball::touchesCentreBall() const {
    const engine::Vec3 here = gameObject().position();
    return std::any_of(nearBalls.begin(), nearBalls.end(), [&here](const engine::Handle<Ball>& h) {
        const Ball* n = h.get();
        return n && n->gameObject().compareTag("centerball") && distance(here, n->gameObject().position()) <= 0.9f;
    });
}

// Walks from neighbour to neighbour looking for support. True means support was found and b has
// been emptied into controlArray; false leaves in b the balls visited without finding any.
bool Ball::checkNearestBall(std::vector<Ball*>& b) {
    mainscript* ms = mainscript::Instance();
    if (!ms) return true;
    engine::GameObject* top = ms->TopBorder.get();
    // Without a border the top is taken as 1000, far above ordinary positions, so no ball there
    // passes as held by it.
    const float topY = top ? top->position().y : 1000.0f;
    // A round field turns about its centre ball and hangs from it; other fields hang from the top
    // row, whose centres sit 0.5 below the border. The reach goes halfway to the next row, so a
    // scroll's rounding cannot drop the top row.
    constexpr float kHeldFromTopReach = 0.5f + creatorBall::kSpacingY / 2;
    const bool held = LevelData::GetTarget() == TargetType::Round ? touchesCentreBall()
                                                                   : topY - gameObject().position().y <= kHeldFromTopReach;
    // controlArray remembers balls already known to be held, so reaching one of them settles the
    // whole path without walking on to the top.
    if (held || contains(ms->controlArray, this)) {
        for (Ball* x : b)
            if (!contains(ms->controlArray, x)) ms->controlArray.push_back(x);
        b.clear();
        return true;
    }
    // The ball enters b before the recursion, so its neighbours see it as visited and do not walk
    // back into it.
    b.push_back(this);
    const engine::Vec3 here = gameObject().position();
    for (const auto& h : nearBalls) {
        Ball* n = h.get();
        if (!n || n->gameObject().layer() != kBallLayer) continue;
        const float d = distance(here, n->gameObject().position());
        if (d <= 0 || d > 0.9f || contains(b, n)) continue;
        // Once a neighbour reports support, b is already empty, and continuing the loop would fill
        // it again with held balls.
        if (n->checkNearestBall(b)) return true;
    }
    return false;
}

// ---- removal ------------------------------------------------------------------------------------

void Ball::destroy(bool destroyAnyway, const std::vector<Powerups>* disablePower, std::function<void()> callback) {
    // The flag is set further down, after the cases in which the ball survives. An unbreakable or
    // opening ball can therefore be hit again, while a real removal runs once.
    if (destroyStarted) return;
    const ::field::ItemKind* k = ItemKind;
    auto* sprite = getComponent<engine::SpriteRenderer>();
    if (k && k->color == ItemColor::Unbreakable && !destroyAnyway) {
        // SettleSequence waits until no WaitForDestroyComponent is left, so a ball that stays has
        // to lose its mark.
        if (auto* mark = getComponent<WaitForDestroyComponent>()) world().destroy(mark);
        if (sprite) sprite->setVisible(true);
        if (callback) callback();
        return;
    }
    if (k && !destroyAnyway && k->itemType == ItemTypes::Breakable && k->appearBallAfterDestroyNum >= 1) {
        // It opens and stays: off the controller's removal list, which the launcher hold waits on.
        leaveRemovalList();
        setDestroyed(false);
        OpenBreakableBall();
        if (callback) callback();
        return;
    }
    destroyStarted = true;
    setDestroyed(true);
    mainscript* ms = mainscript::Instance();
    // A fired ball removed before it found a seat (a bad cell, a black hole, an empty field) still
    // ends its shot.
    if (launched && newBall && !square && ms) {
        // Clearing newBall first means this shot cannot start the settling a second time from
        // here.
        newBall = false;
        ms->SeekAndDestroyAloneBall();
    }
    const TargetType goal = LevelData::GetTarget();
    // A rescue target leaves by flying to the icon, and FlyToTargetCor deletes it at the end. The
    // score, the effects and the power-up below are skipped for it.
    if (goal == TargetType::RescuePets && isTarget) {
        if (sprite) sprite->setVisible(true);
        FlyToTarget();
        if (callback) callback();
        return;
    }
    // rfind with position 0 is a prefix test: "ball7" passes, "fireball" does not.
    if (gameObject().name().rfind("ball", 0) == 0) gameObject().setLayer(0);
    if (k) OnDestroy().invoke(k->color);
    if (!disableBasicExplosion) ExplEffect();
    if (auto* c = getComponent<engine::CircleCollider>()) c->setEnabled(false);
    if (auto* c = getComponent<engine::BoxCollider>()) c->setEnabled(false);
    leaveRemovalList();
    const engine::Vec3 pos = gameObject().position();
    // A falling breakable that still has layers to open shows no destroy effect.
    if (k && !k->onDestroyEffect.empty() && !(falling && k->itemType == ItemTypes::Breakable && k->appearBallAfterDestroyNum >= 1))
        world().instantiate(k->onDestroyEffect, pos, gameObject().rotation());
    if (goal == TargetType::Top && isTarget && world().hasTemplate("Prefabs/TargetStar")) world().instantiate("Prefabs/TargetStar", pos, 0);
    // The kind's score is multiplied by scoreCombo, which DestroyCor raises ball by ball. With a
    // score of 10, the first ball of a sequence gives 20 and the third gives 40.
    PopupScore(scoreCombo * (k ? k->score : 0), pos);
    if (disablePower && std::find(disablePower->begin(), disablePower->end(), powerUp) != disablePower->end()) {
        if (callback) callback();
        world().destroy(&gameObject());
        return;
    }
    // The power-up may finish much later, so the ball is held by handle and looked up again after
    // the callback, which could have removed it. For a power-up ball, setDestroyed(true) has
    // already run, so DestroyMatchColors finds no group and goes straight to the settling.
    ExecutePowerup([h = engine::Handle<Ball>(this), callback] {
        if (callback) callback();
        Ball* b = h.get();
        if (!b) return;
        if (b->powerUp != Powerups::NONE) b->DestroyMatchColors();
        b->world().destroy(&b->gameObject());
    });
}

void Ball::leaveRemovalList() {
    mainscript* ms = mainscript::Instance();
    if (!ms) return;
    auto& d = ms->destroyingBalls;
    d.erase(std::remove_if(d.begin(), d.end(), [this](const auto& h) { return h.get() == this; }), d.end());
}

void Ball::PopupScore(int value, engine::Vec3 pos) {
    mainscript::addScore(value);
    const player::LevelEditorBase* settings = player::LevelEditorBase::THIS();
    if (settings && settings->showPopupScores) ScorePopup::make(world(), value, pos, GetScoreColor());
}

// The first test that holds wins, so the order matters: a breakable ball that is orange gets the
// blue of the breakables, and a violet fire ball gets violet.
engine::Color Ball::GetScoreColor() const {
    const ItemColor c = color();
    const ItemTypes t = ItemKind ? ItemKind->itemType : ItemTypes::Simple;
    const Powerups p = ItemKind ? ItemKind->powerUp : Powerups::NONE;
    if (c == ItemColor::RED || t == ItemTypes::Extra) return {1.0f, 0.2392f, 0.5098f, 1};
    if (c == ItemColor::YELLOW || p == Powerups::TRIPLE) return {0.9961f, 0.8039f, 0.1412f, 1};
    if (c == ItemColor::GREEN || p == Powerups::GROW) return {0.098f, 0.7882f, 0.1059f, 1};
    if (t == ItemTypes::Breakable || c == ItemColor::BLUE || p == Powerups::WATER) return {0.1608f, 0.698f, 1.0f, 1};
    if (c == ItemColor::ORANGE) return {1.0f, 0.3529f, 0.0157f, 1};
    if (c == ItemColor::VIOLET) return {0.7569f, 0.2275f, 0.7686f, 1};
    if (p == Powerups::FIRE) return {1.0f, 0.3529f, 0.0157f, 1};
    return {1, 0, 0, 1};
}

// Opens each breakable ball within 1.0 by one layer. The seen list keeps a ball with several
// colliders from losing two layers in one call. A wildcard then removes itself.
void Ball::CheckNearBreakable() {
    std::vector<Ball*> seen;
    const engine::Vec3 here = gameObject().position();
    for (engine::Collider* c : world().engine().physics().overlapCircleAll(here.xy(), 1.0f, engine::layerBit(kBallLayer))) {
        Ball* b = c->gameObject().getComponent<Ball>();
        if (!b || contains(seen, b) || !b->ItemKind || b->ItemKind->itemType != ItemTypes::Breakable) continue;
        seen.push_back(b);
        if (distance(here, b->gameObject().position()) <= 1.0f) b->OpenBreakableBall();
    }
    if (colorBoost) destroy(false, nullptr, {});
}

// Works in a pair with destroy: with layers left, destroy comes here and the ball takes its next
// kind; with none left, this calls destroy, which then passes its breakable branch and removes the
// ball.
void Ball::OpenBreakableBall() {
    if (gameObject().isDestroyed() || !ItemKind) return;
    if (ItemKind->appearBallAfterDestroyNum < 1) {
        destroy(false, nullptr, {});
        return;
    }
    const player::LevelEditorBase* settings = player::LevelEditorBase::THIS();
    const ::field::ItemKind* next = settings ? ItemKind->GetNextBallAfterDestroy(settings->items) : nullptr;
    if (!next) return;
    if (next->color == ItemColor::random) {
        for (auto& h : decorations)
            if (engine::GameObject* d = h.get()) world().destroy(d);
        decorations.clear();
        if (auto* cm = getComponent<ColorManager>()) cm->ChangeRandomColor();
    } else {
        setItemKind(next);
    }
    // The opened ball remains on the field, and a leftover mark would keep SettleSequence waiting.
    if (auto* mark = getComponent<WaitForDestroyComponent>()) world().destroy(mark);
}

// ---- falling ------------------------------------------------------------------------------------

void Ball::StartFall() {
    if (falling) return;
    engine::GameObject& o = gameObject();
    // The new tag takes the ball out of the "Ball" scan in checkNearestColor, so a falling ball
    // cannot join a match.
    o.setTag("Destroy");
    setEnabled(false);
    // The cell is given up now, not when the ball is deleted, so the grid no longer counts it as
    // occupied.
    if (Square* sq = square.get()) sq->setBusy(nullptr);
    const TargetType goal = LevelData::GetTarget();
    if (goal == TargetType::Top && isTarget) {
        if (world().hasTemplate("Prefabs/TargetStar")) world().instantiate("Prefabs/TargetStar", o.position(), 0);
    } else if (goal == TargetType::RescuePets && isTarget) {
        FlyToTarget();
    }
    setTarget = false;
    o.setParent(nullptr, true);
    o.setLayer(kFallingLayer);
    auto* body = getComponent<engine::Rigidbody>();
    if (!body) body = o.addComponent<engine::Rigidbody>();
    body->setBodyType(engine::BodyType::Dynamic);
    body->setGravityScale(1);
    body->setFreezeRotation(true);
    // A random whole-number sideways push is added to the present velocity, so the balls of one
    // group spread out as they drop.
    const int r = world().engine().random().range(-2, 2);
    body->setVelocity(body->velocity() + engine::Vec2{static_cast<float>(r), 0});
    if (auto* circle = getComponent<engine::CircleCollider>()) {
        circle->setTrigger(false);
        circle->setRadius(0.3f);
        circle->setEnabled(true);
    }
    // The ball's ColorManager removes it, unscored, once it is below the screen.
    falling = true;
}

void Ball::FlyToTarget() { startCoroutine(FlyToTargetCor()); }

// The ball dips one unit in the first 0.2 seconds, climbs to the icon by 0.5, rests there until
// 0.6 and is deleted. Without an icon it flies to (0, 6).
engine::Task Ball::FlyToTargetCor() {
    engine::GameObject& o = gameObject();
    Cub::SpawnFor(*this);  // an animal ball's animal parachutes down
    engine::GameObject* icon = world().find("Target_Icon");
    const engine::Vec3 t = icon ? icon->position() : engine::Vec3{0, 6, 0};
    if (!LevelData::CheckTargetComplete()) LevelData::AddTargetCount(1);
    const engine::Vec3 from = o.position();
    const float t0 = world().engine().time();
    for (;;) {
        const float s = world().engine().time() - t0;
        if (s >= 0.6f) break;
        // Sideways motion runs over 0.5 seconds, apart from the vertical one. At s = 0.35 the ball
        // is 70% of the way across but half way up its climb, (0.35 - 0.2) / 0.3.
        const float u = std::min(s / 0.5f, 1.0f);
        float y;
        if (s < 0.2f) y = lerp(from.y, from.y - 1, s / 0.2f);
        else y = lerp(from.y - 1, t.y, std::min((s - 0.2f) / 0.3f, 1.0f));
        o.setPosition({lerp(from.x, t.x, u), y, 0});
        o.setRotation(o.rotation() - 10);
        co_await engine::nextFrame();
    }
    world().destroy(&o);
}

void Pot::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& o = other.gameObject();
    if (o.name().find("ball") == std::string::npos) return;
    Ball* b = o.getComponent<Ball>();
    if (!b || !b->falling) return;
    if (util::GameSounds* bank = util::GameSounds::Instance()) bank->playLimitedClip("bubble_cannon");
    // With the power-up cleared, a caught ball neither sets off its effect nor starts another
    // settling when destroy finishes.
    b->powerUp = Powerups::NONE;
    // Passing true overrides the cases where a ball survives, so unbreakable and still layered
    // balls are removed in the catcher too.
    b->destroy(true, nullptr, {});
    if (auto* body = o.getComponent<engine::Rigidbody>()) body->setBodyType(engine::BodyType::Kinematic);
}

// ---- controller side ----------------------------------------------------------------------------

void mainscript::destroyBallsArray(std::vector<Ball*> b, float /*speed*/, bool byPower, std::function<void()> callback) {
    // The sequence spans many physics steps, and a ball may be deleted meanwhile, so it keeps
    // handles instead of pointers. Repeats are dropped, while b.size() still counts them.
    std::vector<engine::Handle<Ball>> copy;
    std::vector<Ball*> seen;
    for (Ball* x : b)
        if (x && !contains(seen, x)) {
            seen.push_back(x);
            copy.emplace_back(x);
        }
    // The badge looks at the list as it was handed over: the colour match empties its own list
    // as soon as the sequence has started.
    startCoroutine(DestroyCor(std::move(copy), b.size(), byPower, std::move(callback)));
}

// Removes one ball per physics step. The whole list is not registered up front: each ball joins
// destroyingBalls when its turn comes, and destroy takes it off again.
engine::Task mainscript::DestroyCor(std::vector<engine::Handle<Ball>> b, std::size_t listed, bool byPower,
                                    std::function<void()> callback) {
    // Keeps effectsRunning_ above zero while this coroutine lives, which holds SettleSequence back
    // until the last ball has been handled.
    const RunningEffect running(effectsRunning_);
    int counter = 1;
    int soundCounter = 0;
    for (auto& h : b) {
        if (!h) continue;
        if (std::none_of(destroyingBalls.begin(), destroyingBalls.end(), [&](const auto& d) { return d.get() == h.get(); }))
            destroyingBalls.push_back(h);
        if (++soundCounter % 6 == 0)
            if (util::GameSounds* bank = util::GameSounds::Instance()) bank->playClipOf("combo", world().engine().random().range(0, 4));
        co_await engine::physicsStep();
        // The counter goes up before the ball is used, so the first one scores with 2. A ball that
        // vanished during the wait still uses up its step.
        ++counter;
        if (listed > 10 && world().engine().random().range(0, 10) >= 6)
            if (engine::GameObject* p = perfect.get()) p->setActive(true);
        // The handle is read again because the ball may have been deleted during the wait above.
        Ball* ball = h.get();
        if (!ball) continue;
        ball->scoreCombo = counter;
        ball->destroy(byPower, nullptr, [] {});
    }
    if (callback) callback();
}

// Works on a copy of the child list, since removals may change the original during the loop.
// Passing false lets unbreakable balls stay and layered ones merely open.
void mainscript::destroyAllballs() {
    engine::GameObject* balls = Balls.get();
    if (!balls) return;
    const std::vector<engine::GameObject*> children = balls->children();
    for (engine::GameObject* c : children)
        if (!c->compareTag("centerball"))
            if (Ball* b = c->getComponent<Ball>()) b->destroy(false, nullptr, {});
}

// Falling balls are put on destroyingBalls as well, so they count as pending removals until
// destroy takes them off in a catcher or they are deleted.
void mainscript::FallBalls(std::vector<Ball*>& b) {
    for (Ball* x : b) {
        if (std::none_of(destroyingBalls.begin(), destroyingBalls.end(), [x](const auto& d) { return d.get() == x; }))
            destroyingBalls.emplace_back(x);
        if (!x->Destroyed()) x->StartFall();
    }
}

// The groups the rules find hanging from nothing fall, each ball taken back from its cell.
void mainscript::dropUnsupportedGroups(const ::field::creatorBall& builder) {
    // Maps each occupied cell to its ball so that the cells returned by the rules can be turned
    // back into balls. A cell with no resting ball is skipped.
    std::map<GridCell, Ball*> byCell;
    for (Ball* b : FieldSnapshot::restingBalls(world())) byCell.emplace(GridCell{b->square->row, b->square->col}, b);
    // The grid is taken once, before anything falls, so all groups are judged on the same field
    // even though StartFall empties cells during the loop.
    const FieldGrid grid = FieldSnapshot::grid(world(), builder);
    for (const std::vector<GridCell>& group : rules::unsupportedGroups(grid, LevelData::GetTarget())) {
        std::vector<Ball*> falling;
        for (GridCell cell : group)
            if (auto it = byCell.find(cell); it != byCell.end()) falling.push_back(it->second);
        FallBalls(falling);
    }
}

void mainscript::SeekAndDestroyAloneBall() { startCoroutine(SettleSequence()); }

// Ends a shot: waits for removals, drops what hangs loose, moves the field, then waits for marks,
// effects and flying balls before announcing FieldSettled. The announcement must come last,
// because the game is judged on the field as it then stands.
engine::Task mainscript::SettleSequence() {
    newBall2 = nullptr;
    // The wait is a fiftieth of a second per listed ball, but at least 0.6: 20 balls give 0.4 and
    // so wait 0.6, while 40 wait 0.8.
    co_await engine::seconds(std::max(static_cast<float>(countOfPreparedToDestroy) / 50.0f, 0.6f));
    // Neighbour lists are rebuilt after the removals, and controlArray is emptied because balls
    // held before the shot may have lost their support.
    connectNearBallsGlobal();
    controlArray.clear();
    if (creatorBall) dropUnsupportedGroups(*creatorBall);
    getBallsForMesh();
    dropingDown = false;
    if (creatorBall) creatorBall->MoveLevelDown();
    co_await engine::endOfFrame();
    auto noneMarked = [this] {
        const auto marks = world().findObjectsOfType<WaitForDestroyComponent>();
        // Marks already destroyed but still found by the search count as gone, and with no marks
        // at all the condition holds at once.
        return std::all_of(marks.begin(), marks.end(), [](const WaitForDestroyComponent* m) { return m->isDestroyed(); });
    };
    co_await engine::until(noneMarked);
    // A removal or a power-up's effect may still be under way (a triple shot's side ball burns
    // after the others have seated, and hands what it burnt to a removal list): the last move is
    // judged only on the field they leave.
    auto effectsDone = [this] { return *effectsRunning_ == 0; };
    co_await engine::until(effectsDone);
    // The other balls of a triple shot may still be flying.
    co_await engine::until([this] { return !anyBallInFlight(); });
    // The records of the shot are cleared before FieldSettled is told, so whatever reacts to it
    // finds no ball still listed as in flight.
    ballsInFlight.clear();
    newBall = nullptr;
    util::GameFlow::tell(util::StateEvent::FieldSettled);
    SetColorsForNewBall();
}

}  // namespace field
