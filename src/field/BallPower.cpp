// A ball's power-up: taking the power-up's kind, running it once when the ball lands, is set off
// by a neighbour or is removed, and setting off the power-up balls a plain landed ball touches.

#include <functional>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "field/Ball.h"
#include "field/ItemKind.h"
#include "field/Pot.h"
#include "field/Square.h"
#include "field/mainscript.h"
#include "player/LevelEditorBase.h"

namespace field {

void Ball::setPowerUp(Powerups p) {
    powerUp = p;
    const player::LevelEditorBase* settings = player::LevelEditorBase::THIS.get();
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

void Ball::FindLight(Ball* /*ball*/) {
    // Lightning balls (a power-up) react to a landing next to them; plain fields have none.
}

void Ball::ExecutePowerup(std::function<void()> callback) {
    // Balls without a power-up complete at once; the power-ups themselves come later. A ball
    // whose power-up has run no longer holds the settling back.
    if (auto* mark = getComponent<WaitForDestroyComponent>()) world().destroy(mark);
    if (callback) callback();
}

void Ball::ExecutPowerupsAround(std::function<void()> callback) {
    ExecutePowerup([h = engine::Handle<Ball>(this), callback] {
        Ball* self = h.get();
        if (!self || !self->ItemKind || self->ItemKind->itemType != ItemTypes::Simple) {
            if (callback) callback();
            return;
        }
        std::vector<Ball*> extras;
        for (const auto& n : self->nearBalls)
            if (Ball* b = n.get(); b && b != self && !b->Destroyed() && b->ItemKind && b->ItemKind->itemType == ItemTypes::Extra)
                extras.push_back(b);
        if (extras.empty()) {
            if (callback) callback();
            return;
        }
        for (Ball* b : extras) {
            b->gameObject().addComponent<WaitForDestroyComponent>();
            b->ExecutePowerup(callback);
        }
    });
}
}  // namespace field
