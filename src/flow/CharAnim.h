#pragma once
// The shooter character's animation: "Throw" at every launch, the "Idle" flag while playing,
// "Lose" when the moves run out and "Win" at the win banner.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "flow/GameState.h"

namespace engine {
class Animator;
}

namespace flow {

class CharAnim : public engine::Component {
public:
    // The character's animator; the one on this object when not set.
    engine::Handle<engine::Animator> anim;

    // Reactions, public so tests and the scene can drive them.
    void OnThrew();
    void OnStatus(GameState status);

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    engine::Animator* animator() const { return anim.get(); }
    int statusListener_ = 0;
    int threwListener_ = 0;
};

}  // namespace flow
