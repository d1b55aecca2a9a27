/*
 * Turns game status changes and ball launches into animator parameters, listening only between
 * onEnable and onDisable; with no animator found, both reactions do nothing.
 */
#include "flow/CharAnim.h"

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "field/Ball.h"
#include "flow/GameEvent.h"

namespace flow {

void CharAnim::awake() {
    if (!anim) anim = getComponent<engine::Animator>();
}

void CharAnim::onEnable() {
    statusListener_ = GameEvent::OnStatus().addListener([this](GameState s) { OnStatus(s); }, this);
    threwListener_ = field::Ball::OnThrew().addListener([this] { OnThrew(); }, this);
}

void CharAnim::onDisable() {
    // Removal needs the ids that onEnable kept.
    GameEvent::OnStatus().removeListener(statusListener_);
    field::Ball::OnThrew().removeListener(threwListener_);
    statusListener_ = threwListener_ = 0;
}

void CharAnim::OnThrew() {
    if (auto* a = animator()) a->setTrigger("Throw");
}

void CharAnim::OnStatus(GameState status) {
    engine::Animator* a = animator();
    if (!a) return;
    switch (status) {
        case GameState::Playing:
            if (!a->getBool("Idle")) a->setBool("Idle", true);
            break;
        case GameState::OutOfMoves:
            // Idle stays false through the failed menus; after MovesAdded, WaitAfterClose leads
            // back to Playing, which sets it again.
            a->setBool("Idle", false);
            a->setTrigger("Lose");
            break;
        case GameState::WinBanner:
            a->setTrigger("Win");
            break;
        // Other states, such as BlockedGame during a shot, leave Idle as it was.
        default:
            break;
    }
}

}  // namespace flow
