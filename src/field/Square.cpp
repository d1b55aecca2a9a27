#include "field/Square.h"

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "field/Ball.h"
#include "field/LevelData.h"
#include "field/LevelSessionHolder.h"
#include "field/bouncer.h"
#include "field/creatorBall.h"
#include "field/mainscript.h"
#include "util/GameFlow.h"
#include "player/BoostVariables.h"

namespace field {

void Square::awake() {
    thisName = gameObject().name();
    if (!boxCollider) boxCollider = getComponent<engine::BoxCollider>();
}

namespace {

Square* cellOf(const engine::Handle<engine::GameObject>& h) {
    engine::GameObject* o = h.get();
    return o ? o->getComponent<Square>() : nullptr;
}

void raiseSortingOrder(Ball& ball, int by) {
    if (auto* sprite = ball.getComponent<engine::SpriteRenderer>()) sprite->setSortingOrder(sprite->sortingOrder() + by);
}

void setSortingOrder(Ball& ball, int order) {
    if (auto* sprite = ball.getComponent<engine::SpriteRenderer>()) sprite->setSortingOrder(order);
}

}  // namespace

bool Square::waitForAnim() {
    const LevelSession* s = liveSession();
    return s && s->waitForAnim;
}

void Square::setWaitForAnim(bool moving) {
    if (LevelSession* s = liveSession()) s->waitForAnim = moving;
}

void Square::start() {
    if (thisName == "boxCatapult") role_ = Role::Catapult;
    else if (thisName == "boxSecond") role_ = Role::Second;
    else if (thisName == "boxFirst") role_ = Role::First;
}

void Square::update() {
    // A cell of the field has nothing to do each frame (its role is fixed at the start): the base
    // hook takes it out of the update pass for good.
    if (role_ == Role::Field) return Component::update();
    if (waitForAnim()) return;
    if (!busy) updateEmptyLauncherCell();
    else releaseLeftBall();
}

void Square::updateEmptyLauncherCell() {
    using util::GameState;
    mainscript* ms = mainscript::Instance();
    if (!ms) return;
    const GameState state = util::GameFlow::state();
    const int moves = LevelData::LimitAmount();
    switch (role_) {
        case Role::Catapult: {
            // Also during the win: the win sequence throws one catapult ball for every move left and
            // waits for the catapult to hold one, so a catapult that refilled only while playing
            // could leave it waiting for ever.
            if (state != GameState::Playing && state != GameState::WinProccess) return;
            Square* second = cellOf(ms->boxSecond);
            Ball* b = second ? second->Busy() : nullptr;
            if (!b) return;
            if (auto* mover = b->getComponent<bouncer>()) mover->bounceToCatapult(gameObject().position());
            ms->lauchingBall = b;
            raiseSortingOrder(*b, 10);
            busy = b;
            if (engine::GameObject* effect = aim_boost_effect.get()) effect->setActive(false);
            second->busy.reset();
            ms->SetColorsForNewBall();
            return;
        }
        case Role::Second: {
            if (!player::BoostVariables::current().ExtraSwitchBallsBoost) {
                const bool playing = (state == GameState::Playing || state == GameState::WaitForTarget2) && moves > 1;
                const bool closing = (state == GameState::WinProccess || state == GameState::PrePlayBanner) && moves > 0;
                if (!playing && !closing) return;
                if (Ball* b = ms->createFirstBall(gameObject().position())) {
                    b->NotSorting = true;
                    busy = b;
                }
                return;
            }
            Square* first = cellOf(ms->boxFirst);
            Ball* b = first ? first->Busy() : nullptr;
            if (!b) return;
            if (auto* mover = b->getComponent<bouncer>()) mover->bounceTo(gameObject().position());
            busy = b;
            first->busy.reset();
            setSortingOrder(*b, 1);
            return;
        }
        case Role::First: {
            if (!player::BoostVariables::current().ExtraSwitchBallsBoost) return;
            if (!enabledWheel) {
                const auto& children = gameObject().children();
                if (!children.empty()) children.front()->setActive(true);
                enabledWheel = true;
            }
            const bool playing = (state == GameState::Playing || state == GameState::WaitForTarget2) && moves > 2;
            const bool closing = state == GameState::WinProccess && moves > 0;
            if (!playing && !closing) return;
            if (Ball* b = ms->createFirstBall(gameObject().position())) {
                setSortingOrder(*b, 2);
                b->NotSorting = true;
                busy = b;
            }
            return;
        }
        case Role::Field: return;
    }
}

// A ball handed to this cell may still be on its way in (a new third ball can be taken while it
// is still settling, farther out than the release distance): it has not left.
bool Square::comingIn(const Ball& ball) const {
    const auto* mover = ball.getComponent<bouncer>();
    return mover && engine::distance(mover->targetPrepare, gameObject().position()) < 0.01f;
}

void Square::releaseLeftBall() {
    Ball* b = busy.get();
    const float away = engine::distance(b->gameObject().position(), gameObject().position());
    if (role_ != Role::Catapult && comingIn(*b)) return;
    switch (role_) {
        case Role::Catapult:
            if (b->launched) busy.reset();
            return;
        case Role::First:
            if (away > kFirstReleaseDistance) busy.reset();
            return;
        case Role::Second:
            if (away > kSecondReleaseDistance) busy.reset();
            return;
        case Role::Field: return;
    }
}

void Square::CheckAimBoost() {
    if (role_ != Role::Catapult && thisName != "boxCatapult") return;
    if (engine::GameObject* effect = aim_boost_effect.get()) effect->setActive(player::BoostVariables::current().AimBoost);
}

void Square::setBusy(Ball* ball) {
    if (!ball) {
        busy.reset();
        return;
    }
    if (thisName == "boxCatapult" || gameObject().name() == "boxCatapult")
        if (mainscript::Instance()) mainscript::Instance()->lauchingBall = ball;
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
    if (creatorBall* builder = creatorBall::Instance()) builder->EnableGridCollidersAroundSquare(this);
}

void Square::onTriggerStay(engine::Collider& other) {
    if (busy) return;
    if (other.gameObject().name().find("ball") == std::string::npos) return;
    Ball* ball = other.gameObject().getComponent<Ball>();
    if (!ball || !takesByContact(*ball)) return;
    busy = ball;
}

bool Square::takesByContact(const Ball& ball) const { return !ball.square || ball.square.get() == this; }

// A ball learnt by contact that moves on without being seated here (a shot flying through, a ball
// falling past) leaves the cell free again; otherwise the next shot would find it taken.
void Square::onTriggerExit(engine::Collider& other) {
    Ball* ball = busy.get();
    if (!ball || &ball->gameObject() != &other.gameObject()) return;
    if (ball->square.get() != this) busy.reset();
}

}  // namespace field
