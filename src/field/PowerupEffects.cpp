// The controller's power-up effects: the area burn of FIRE and TRIPLE, the leaf column of GROW,
// the row flood of WATER and the line of a lightning ball. Each runs as a timed sequence on the
// controller, so it outlives the balls it removes, and ends by running its callback.

#include <algorithm>
#include <memory>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Physics.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "field/Ball.h"
#include "field/BeginLeafAnimation.h"
#include "field/Pot.h"
#include "field/Square.h"
#include "field/creatorBall.h"
#include "field/mainscript.h"
#include "util/GameSounds.h"

namespace field {

namespace {

util::GameSounds* sounds() { return util::GameSounds::Instance(); }

int spriteOrderOf(const Ball& b) {
    const auto* sprite = b.getComponent<engine::SpriteRenderer>();
    return sprite ? sprite->sortingOrder() : 0;
}

// Draws an effect (its own particles and those of its children) at the given order.
void setEffectOrder(engine::GameObject& effect, int order) {
    for (auto* ps : effect.getComponents<engine::ParticleSystem>()) ps->setSortingOrder(order);
    // Goes one level down only: particles on a child's own children keep their order.
    for (engine::GameObject* child : effect.children())
        for (auto* ps : child->getComponents<engine::ParticleSystem>()) ps->setSortingOrder(order);
}

// Objects that went away in the meantime leave an empty handle and are skipped.
void destroyAll(engine::World& world, const std::vector<engine::Handle<engine::GameObject>>& objects) {
    for (const auto& h : objects)
        if (engine::GameObject* o = h.get()) world.destroy(o);
}

}  // namespace

// Entries may stay in ballsInFlight after their ball is gone or destroyed; those do not count, so
// a stale entry cannot hold up a caller.
bool mainscript::anyBallInFlight() const {
    return std::any_of(ballsInFlight.begin(), ballsInFlight.end(), [](const engine::Handle<Ball>& h) {
        const Ball* b = h.get();
        return b && !b->Destroyed() && (b->setTarget || b->findMesh);
    });
}

// ---- area burn ----------------------------------------------------------------------------------

void mainscript::DestroyAround(Ball* thisBall, int radius, std::function<void()> callback) {
    startCoroutine(DestroyAroundCor(engine::Handle<Ball>(thisBall), radius, std::move(callback)));
}

// Burns in two stages: flames spread over the squares and hide their balls, then all the collected
// balls are destroyed in one batch. Hiding first lets the fire seem to consume a ball while it
// still holds its cell.
engine::Task mainscript::DestroyAroundCor(engine::Handle<Ball> thisBall, int radius, std::function<void()> callback) {
    // Lives in the coroutine's frame, so it ends on every way out, the early co_return included.
    const RunningEffect running(effectsRunning_);
    Ball* centre = thisBall.get();
    ::field::creatorBall* builder = creatorBall.get();
    Square* own = centre ? centre->square.get() : nullptr;
    // The callback runs even when there is nothing to burn, so whoever waits for the end of the
    // effect is not left hanging.
    if (!centre || !builder || !own) {
        if (callback) callback();
        co_return;
    }
    // Copied now, because the ball may be gone after the first wait while the passes below still
    // measure from here.
    const engine::Vec3 origin = centre->gameObject().position();
    std::vector<engine::Handle<Square>> area;
    for (Square* sq : builder->GetSquaresAround(own, radius)) area.emplace_back(sq);

    // Held by handle: a chained power-up or a fall may remove a listed ball while this waits.
    std::vector<engine::Handle<Ball>> burn;
    // The burning ball goes with its fire even when its cell does not hold it (a side ball of a
    // triple shot can seat in a cell another ball took), and it is marked from the start: without
    // the mark the field would settle, and a last move be judged, while the fire still burns.
    burn.emplace_back(centre);
    if (!centre->getComponent<WaitForDestroyComponent>()) centre->gameObject().addComponent<WaitForDestroyComponent>();
    std::vector<engine::Handle<engine::GameObject>> effects;
    // Sets flames on a square even when it is empty; only a live ball in it is hidden and listed
    // for destruction. `mark` is set for the ball's own square alone.
    auto burnSquare = [&](Square* sq, bool mark) {
        const engine::Vec3 p = sq->gameObject().position();
        engine::GameObject* fx = engine::ParticleSystem::makeFlames(world(), p.xy(), 0.6f);
        fx->setRotation(sq->gameObject().rotation());
        // Over the light sky of the field, added light would wash the flames out to white.
        for (auto* ps : fx->getComponents<engine::ParticleSystem>()) ps->settings().additive = false;
        effects.emplace_back(fx);
        Ball* b = sq->Busy();
        if (!b || b->Destroyed()) return;
        b->setShown(false);
        setEffectOrder(*fx, spriteOrderOf(*b) + 50);
        // The centre ball is in the list already, and its own square would add it a second time.
        if (std::none_of(burn.begin(), burn.end(), [b](const engine::Handle<Ball>& h) { return h.get() == b; }))
            burn.emplace_back(b);
        if (mark && !b->getComponent<WaitForDestroyComponent>()) b->gameObject().addComponent<WaitForDestroyComponent>();
    };
    // The ball's own square first, then the ring close to it, then the rest, so the fire spreads.
    for (int pass = 0; pass < 3; ++pass) {
        for (const auto& h : area) {
            Square* sq = h.get();
            if (!sq) continue;
            const float d = distance(sq->gameObject().position(), origin);
            // Distances are in world units from the ball's starting position: a square 0.7 away
            // burns in pass 1 and one 1.3 away in pass 2. The own square is matched by identity,
            // so it burns in pass 0 even if it lies a little off the ball.
            const bool inPass = pass == 0 ? sq == own : sq != own && (pass == 1 ? d > 0 && d <= 0.9f : d > 0.9f);
            if (!inPass) continue;
            burnSquare(sq, pass == 0);
            if (pass == 0) co_await engine::endOfFrame();
            else co_await engine::seconds(0.0001f);
        }
    }
    // The flames stay up for about 0.3 seconds, with a pop after each tenth, before the balls go.
    for (int i = 0; i < 3; ++i) {
        co_await engine::seconds(0.1f);
        if (util::GameSounds* bank = sounds()) bank->playClip("pops");
    }
    // Plain pointers are taken only here, after the last wait, so no ball can vanish between this
    // check and the call that uses them.
    std::vector<Ball*> still;
    for (const auto& h : burn)
        if (Ball* b = h.get()) still.push_back(b);
    // This coroutine may have ended when the batch finishes, so the lambda carries its own copies
    // of the effect handles and the callback instead of referring to the frame.
    destroyBallsArray(still, 0.00001f, false, [w = &world(), effects, callback] {
        destroyAll(*w, effects);
        if (callback) callback();
    });
}

// ---- leaf column --------------------------------------------------------------------------------

void mainscript::GrowEffectPub(Ball* thisBall, std::function<void()> callback) {
    startCoroutine(GrowEffect(engine::Handle<Ball>(thisBall), std::move(callback)));
}

// Works in two passes over a column: leaves grow one after another and each hides its square's
// ball when full, then a second pass destroys the balls and the leaves together. The grow ball
// itself goes before the first leaf.
engine::Task mainscript::GrowEffect(engine::Handle<Ball> thisBall, std::function<void()> callback) {
    const RunningEffect running(effectsRunning_);
    if (util::GameSounds* bank = sounds()) bank->playClip("leaf");
    Ball* grower = thisBall.get();
    ::field::creatorBall* builder = creatorBall.get();
    Square* own = grower ? grower->square.get() : nullptr;
    if (!grower || !builder || !own) {
        if (callback) callback();
        co_return;
    }
    // From the cell above the grow ball, or from the ball the shot's aim line pointed at.
    engine::Vec2 startPoint{static_cast<float>(own->col), static_cast<float>(own->row - 1)};
    // Rows count downward from the top, so row - 1 is the cell above. An aimed ball replaces that
    // start with its own cell, provided it still sits in a square.
    if (Ball* aimed = BallOnLine[0].get(); aimed && aimed->square)
        startPoint = {static_cast<float>(aimed->square->col), static_cast<float>(aimed->square->row)};
    std::vector<engine::Handle<Square>> column;
    // The range reaches six rows further up: a start in row 8 asks for rows 2 to 8, and a start in
    // row 3 asks from row -3, so GetSquares has to cope with rows above the grid.
    for (Square* sq : builder->GetSquares({startPoint.x, startPoint.y - 6}, startPoint, true)) column.emplace_back(sq);

    // The column is already collected and nothing below reads the grow ball or its square again,
    // so it can be destroyed here.
    grower->setShown(false);
    grower->destroy(false, nullptr, {});

    struct Leaf {
        engine::Handle<Square> square;
        engine::Handle<engine::GameObject> object;
    };
    std::vector<Leaf> leaves;
    for (const auto& h : column) {
        Square* sq = h.get();
        if (!sq) continue;
        engine::GameObject* leaf = world().createObject("Leaf");
        // As a child of its square the leaf keeps its place on the field if the field moves while
        // it grows.
        leaf->setParent(&sq->gameObject(), false);
        leaf->setLocalPosition({0, 0, -1});
        auto* sprite = leaf->addComponent<engine::SpriteRenderer>("leaf_column", engine::Vec2{0.9f, 1.1f});
        auto* growth = leaf->addComponent<BeginLeafAnimation>();
        Ball* b = sq->Busy();
        // Marked as soon as its leaf starts, so the field does not settle between this ball's
        // hiding and its destruction in the second pass.
        if (b && !b->getComponent<WaitForDestroyComponent>()) b->gameObject().addComponent<WaitForDestroyComponent>();
        if (b) sprite->setSortingOrder(spriteOrderOf(*b) + 20);
        leaves.push_back({h, leaf});
        // The loop below tests the handle before reading `finished`: a leaf removed during the
        // wait ends the loop instead of being read after its end.
        const engine::Handle<BeginLeafAnimation> grown(growth);
        while (grown && !grown->finished) co_await engine::physicsStep();
        // Square and ball are looked up again, since either may have changed while the leaf grew.
        if (Square* s = h.get(); s && s->Busy()) s->Busy()->setShown(false);
        co_await engine::physicsStep();
    }
    for (const Leaf& leaf : leaves) {
        // Whatever ball holds the square now is destroyed; the leaf goes even when its square or
        // ball is already gone.
        if (Square* sq = leaf.square.get(); sq && sq->Busy()) sq->Busy()->destroy(false, nullptr, {});
        if (engine::GameObject* o = leaf.object.get()) world().destroy(o);
        co_await engine::seconds(0.05f);
    }
    if (callback) callback();
}

// ---- row flood and lightning line ---------------------------------------------------------------

std::vector<Ball*> mainscript::GetLine(Ball* ball) {
    std::vector<Ball*> line;
    if (!ball) return line;
    // The starting ball goes in first, so it is part of the line even if the cast misses it, and
    // the search below keeps it from being listed twice.
    line.push_back(ball);
    const engine::Vec2 p = ball->gameObject().position().xy();
    // The line is level in the world, not along the grid: on a turned field it takes the balls at
    // this height, whatever their row. Ten units each way cover the field from any column, as the
    // walls stand less than eight units apart.
    for (const auto& hit : world().engine().physics().linecastAll(p - engine::Vec2{10, 0}, p + engine::Vec2{10, 0},
                                                                   engine::layerBit(Ball::kBallLayer)))
        if (Ball* b = hit.collider->gameObject().getComponent<Ball>(); b && std::find(line.begin(), line.end(), b) == line.end())
            line.push_back(b);
    return line;
}

// Two different lines: without water, the balls met by a level physics cast go in one batch and
// raise the combo count; with water, the grid row of the ball's square is flooded by a coroutine.
// Every path runs the callback or hands it on.
void mainscript::DestroyLine(Ball* ball, bool waterEffect, std::function<void()> callback) {
    if (!ball) {
        if (callback) callback();
        return;
    }
    if (!waterEffect) {
        setComboCount(ComboCount() + 1);
        destroyBallsArray(GetLine(ball), 0.00001f, false, std::move(callback));
        return;
    }
    ::field::creatorBall* builder = creatorBall.get();
    Square* sq = ball->square.get();
    if (!builder || !sq) {
        if (callback) callback();
        return;
    }
    // Ten columns to each side cover a row of 11 from any cell: column 0 asks for -10 to 10,
    // column 10 for 0 to 20.
    const auto r = static_cast<float>(sq->row);
    const auto c = static_cast<float>(sq->col);
    startCoroutine(WaterEffectCor(engine::Handle<Ball>(ball), builder->GetSquares({c - 10, r}, {c + 10, r}, true),
                                  std::move(callback)));
}

// Takes plain square pointers but turns them into handles before its first wait. Waves then spread
// over the row and hide the balls, and a second loop destroys those balls in the same order.
engine::Task mainscript::WaterEffectCor(engine::Handle<Ball> target, std::vector<Square*> squares, std::function<void()> callback) {
    const RunningEffect running(effectsRunning_);
    const engine::Vec3 origin = target ? target->gameObject().position() : engine::Vec3{};
    std::vector<engine::Handle<Square>> row;
    for (Square* sq : squares) {
        if (Ball* b = sq->Busy()) b->disableBasicExplosion = true;
        row.emplace_back(sq);
    }
    // Nearest first, so the water runs outward from the target. The comparison reads the handles
    // unchecked, which holds only because nothing has waited since they were filled.
    std::stable_sort(row.begin(), row.end(), [origin](const engine::Handle<Square>& a, const engine::Handle<Square>& b) {
        return distance(a->gameObject().position(), origin) < distance(b->gameObject().position(), origin);
    });
    // The launched ball is destroyed on its own, because the flooded row need not contain it.
    if (engine::GameObject* last = latestLaunchedBall.get())
        if (Ball* shot = last->getComponent<Ball>()) shot->destroy(false, nullptr, {});

    std::vector<engine::Handle<engine::GameObject>> effects;
    int pace = 0;
    for (const auto& h : row) {
        Square* sq = h.get();
        if (!sq) continue;
        engine::GameObject* wave = engine::ParticleSystem::makeWater(world(), sq->gameObject().position().xy());
        // The marker sits on the wave rather than on a ball, so even a wave over an empty square
        // keeps the field from settling until the waves are removed.
        wave->addComponent<WaitForDestroyComponent>();
        wave->setParent(&sq->gameObject(), true);
        effects.emplace_back(wave);
        if (Ball* b = sq->Busy()) {
            setEffectOrder(*wave, spriteOrderOf(*b) + 20);
            b->setShown(false);
        }
        // Waits after waves 0, 2, 4 and so on: the nearest square floods alone, then the others in
        // pairs, usually one on each side.
        if (pace++ % 2 == 0) co_await engine::seconds(0.02f);
    }
    if (util::GameSounds* bank = sounds()) bank->playClip("wave");
    // Static, so the pointer passed to destroy stays valid beyond this coroutine.
    static const std::vector<Powerups> kNoSecondFlood{Powerups::WATER};
    for (const auto& h : row) {
        if (Square* sq = h.get(); sq && sq->Busy()) {
            Ball* b = sq->Busy();
            if (!b->getComponent<WaitForDestroyComponent>()) b->gameObject().addComponent<WaitForDestroyComponent>();
            b->destroy(true, &kNoSecondFlood, {});
        }
        co_await engine::seconds(0.01f);
    }
    // The waves go only after the last ball, and their markers with them, so the row is held from
    // the first wave to here.
    destroyAll(world(), effects);
    if (callback) callback();
}

// The speed is ignored. A ball tagged "light" first sets off its level line, without a callback,
// and is then destroyed here like any other; an object without a Ball is left alone.
void mainscript::DestroySingle(engine::GameObject* obj, float /*speed*/) {
    if (!obj) return;
    Ball* b = obj->getComponent<Ball>();
    if (obj->compareTag("light")) {
        if (util::GameSounds* bank = sounds()) bank->playClip("spark");
        DestroyLine(b, false, {});
    }
    if (b) b->destroy(false, nullptr, {});
}

}  // namespace field
