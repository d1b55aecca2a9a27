#include "field/Square.h"

#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "field/Ball.h"
#include "field/creatorBall.h"
#include "field/mainscript.h"

namespace field {

void Square::awake() {
    thisName = gameObject().name();
    if (!boxCollider) boxCollider = getComponent<engine::BoxCollider>();
}

void Square::setBusy(Ball* ball) {
    if (!ball) {
        busy.reset();
        return;
    }
    if (thisName == "boxCatapult" || gameObject().name() == "boxCatapult")
        if (mainscript::Instance) mainscript::Instance->lauchingBall = ball;
    if (!ball->NotSorting) {
        ball->SortDecorations();
        ball->square = this;
        ball->SetupCollider();
        if (ball->gameObject().compareTag("centerball"))
            if (auto* sprite = ball->getComponent<engine::SpriteRenderer>()) sprite->setSortingOrder(100);
    }
    busy = ball;
}

void Square::EnableMeshesAround() {
    if (creatorBall* builder = creatorBall::Instance) builder->EnableGridCollidersAroundSquare(this);
}

void Square::onTriggerStay(engine::Collider& other) {
    if (busy) return;
    if (other.gameObject().name().find("ball") == std::string::npos) return;
    if (Ball* ball = other.gameObject().getComponent<Ball>()) busy = ball;
}

}  // namespace field
