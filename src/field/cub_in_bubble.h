#pragma once
// An animal waiting inside its ball: every 10 to 19 whole seconds it fires its animator's "idle"
// trigger, so the trapped animals stir now and then, each on its own rhythm.

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class Animator;
}

namespace field {

class cub_in_bubble : public engine::Component {
public:
    engine::Handle<engine::Animator> anim;

protected:
    void onEnable() override;

private:
    engine::Task IdleLoop();
};

}  // namespace field
