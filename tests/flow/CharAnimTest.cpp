// The character's animation follows the launches and the game state.

#include <gtest/gtest.h>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "field/Ball.h"
#include "flow/CharAnim.h"
#include "flow/GameEvent.h"

namespace flow {
namespace {

TEST(CharAnimTest, LaunchesAndStatesDriveTheCharacter) {
    engine::Engine eng;
    eng.world().createObject("GameEvent")->addComponent<GameEvent>();
    engine::GameObject* character = eng.world().createObject("Character");
    auto* anim = character->addComponent<engine::Animator>();
    character->addComponent<CharAnim>();

    field::Ball::OnThrew().invoke();
    EXPECT_TRUE(anim->isTriggerSet("Throw"));

    GameEvent::setGameStatus(GameState::Playing);
    EXPECT_TRUE(anim->getBool("Idle"));
    GameEvent::setGameStatus(GameState::OutOfMoves);
    EXPECT_FALSE(anim->getBool("Idle"));
    EXPECT_TRUE(anim->isTriggerSet("Lose"));
    GameEvent::setGameStatus(GameState::WinBanner);
    EXPECT_TRUE(anim->isTriggerSet("Win"));

    // Once its object is gone the character hears nothing more.
    eng.world().destroy(character);
    eng.frame();
    EXPECT_EQ(GameEvent::OnStatus().listenerCount(), 0u);
}

}  // namespace
}  // namespace flow
