// A ball's power-up: taking the power-up's kind, running it once when the ball lands, is set off
// by a neighbour or is removed, and setting off the power-up balls a plain landed ball touches.

#include <algorithm>
#include <functional>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "field/Ball.h"
#include "field/ItemKind.h"
#include "field/ColorManager.h"
#include "field/Pot.h"
#include "field/Square.h"
#include "field/creatorBall.h"
#include "field/mainscript.h"
#include "util/GameFlow.h"
#include "player/LevelEditorBase.h"

namespace field {

void Ball::setPowerUp(Powerups p) {
    powerUp = p;
    const player::LevelEditorBase* settings = player::LevelEditorBase::THIS();
    if (!settings || p == Powerups::NONE) return;
    for (const ::field::ItemKind& k : settings->items) {
        if (k.itemType != ItemTypes::Extra || k.powerUp != p) continue;
        for (const auto& d : decorations)
            if (engine::GameObject* o = d.get()) world().destroy(o);
        decorations.clear();
        setItemKind(&k);
        return;
    }
}

void mainscript::SetPower(Powerups powerup) {
    Square* catapult = boxCatapult ? boxCatapult->getComponent<Square>() : nullptr;
    if (Ball* b = catapult ? catapult->Busy() : nullptr) b->SetPower(powerup);
}

void Ball::setShown(bool shown) {
    if (auto* sprite = getComponent<engine::SpriteRenderer>()) sprite->setVisible(shown);
    for (const auto& d : decorations)
        if (engine::GameObject* o = d.get())
            for (auto* sr : o->getComponents<engine::SpriteRenderer>()) sr->setVisible(shown);
}

namespace {

void clearMark(Ball& b) {
    if (auto* mark = b.getComponent<WaitForDestroyComponent>()) b.world().destroy(mark);
}

bool isKind(const Ball* b, ItemTypes t) { return b && b->ItemKind && b->ItemKind->itemType == t; }

}  // namespace

Ball* Ball::WaterTarget() {
    Square* own = square.get();
    const creatorBall* builder = creatorBall::Instance();
    if (!own || !builder) return this;
    const int r = own->row;
    const int c = own->col;
    // The row above first, next to the ball and then farther out, then beside it in its own row.
    const bool aboveExists = r - 1 >= 0 && builder->GetSquare(r - 1, c) && builder->GetSquare(r - 1, c)->row == r - 1;
    const int candidates[6][2] = {{r - 1, c},     {r - 1, aboveExists ? c + 1 : c - 1}, {r - 1, c + 2},
                                  {r - 1, c - 2}, {r, c + 1},                          {r, c - 1}};
    Ball* found = nullptr;
    for (const auto& rc : candidates) {
        Square* sq = builder->GetSquare(rc[0], rc[1]);
        if (Ball* b = sq ? sq->Busy() : nullptr; b && b != this && !b->Destroyed()) {
            found = b;
            break;
        }
    }
    // A water ball set off by a neighbour, one in the first row, or one with no ball beside it
    // floods its own row.
    if (!newBall || r == 0 || !found) return this;
    return found;
}

void Ball::ExecutePowerup(std::function<void()> callback) {
    auto finishNow = [&] {
        clearMark(*this);
        if (callback) callback();
    };
    mainscript* ms = mainscript::Instance();
    if (executed || !square || !ms) return finishNow();
    executed = true;
    // GROW and WATER remove their own ball once the effect is over; a burn takes it with its square.
    auto thenRemoveSelf = [h = engine::Handle<Ball>(this), callback] {
        if (callback) callback();
        if (Ball* b = h.get()) b->destroy(false, nullptr, {});
    };
    switch (powerUp) {
        case Powerups::FIRE:
            for (const auto& d : decorations)
                if (engine::GameObject* o = d.get()) world().destroy(o);
            decorations.clear();
            ms->DestroyAround(this, 2, callback);
            return;
        case Powerups::TRIPLE:
            ms->DestroyAround(this, 1, callback);
            return;
        case Powerups::GROW:
            ms->GrowEffectPub(this, thenRemoveSelf);
            return;
        case Powerups::WATER:
            ms->DestroyLine(WaterTarget(), true, thenRemoveSelf);
            return;
        case Powerups::NONE:
            return finishNow();
    }
}

void Ball::SetBoost(BoostType boostType) {
    gameObject().setTag("Ball");
    if (boostType != BoostType::ColorBallBoost) return;
    if (world().hasTemplate("Particles/Rainbow")) world().instantiate("Particles/Rainbow", gameObject().position(), 0, &gameObject());
    colorBoost = true;
    // The wildcard shows the rainbow ball; it keeps the size of the other balls.
    if (auto* sprite = getComponent<engine::SpriteRenderer>()) {
        sprite->setArt(kColorBoostArt);
        sprite->setOverlay("");
    }
}

bool Ball::touchesPowerUpBall() const {
    return std::any_of(nearBalls.begin(), nearBalls.end(), [this](const engine::Handle<Ball>& h) {
        const Ball* b = h.get();
        return b && b != this && !b->Destroyed() && isKind(b, ItemTypes::Extra);
    });
}

void Ball::ExecutPowerupsAround(std::function<void()> callback) {
    ExecutePowerup([h = engine::Handle<Ball>(this), callback] {
        Ball* self = h.get();
        if (!isKind(self, ItemTypes::Simple)) {
            if (callback) callback();
            return;
        }
        std::vector<Ball*> extras;
        for (const auto& n : self->nearBalls)
            if (Ball* b = n.get(); b && b != self && !b->Destroyed() && isKind(b, ItemTypes::Extra)) extras.push_back(b);
        if (extras.empty()) {
            if (callback) callback();
            return;
        }
        for (Ball* b : extras) {
            if (!b->getComponent<WaitForDestroyComponent>()) b->gameObject().addComponent<WaitForDestroyComponent>();
            b->ExecutePowerup(callback);
        }
    });
}

void Ball::FindLight(Ball* activatedByBall) {
    mainscript* ms = mainscript::Instance();
    // The shot that lands is still under way (BlockedGame); lightning and clouds answer it then too.
    const util::GameState state = util::GameFlow::state();
    if (!ms || (state != util::GameState::Playing && state != util::GameState::BlockedGame)) return;
    auto near = world().engine().physics().overlapCircleAll(gameObject().position().xy(), 0.5f, engine::layerBit(kBallLayer));
    if (near.size() > 10) near.resize(10);
    std::vector<engine::Handle<engine::GameObject>> found;
    for (engine::Collider* c : near) found.emplace_back(&c->gameObject());
    for (const auto& h : found) {
        engine::GameObject* o = h.get();
        if (!o || o->isDestroyed()) continue;
        if (o->compareTag("light")) {
            ms->DestroySingle(o, 0.00001f);
            if (activatedByBall && !activatedByBall->Destroyed()) ms->DestroySingle(&activatedByBall->gameObject(), 0.00001f);
        } else if (o->compareTag("cloud")) {
            if (auto* cm = o->getComponent<ColorManager>()) cm->ChangeRandomColor();
        }
    }
}

}  // namespace field
