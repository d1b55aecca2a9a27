#pragma once
// The pause menu: when it hides while the game is paused, play resumes through WaitAfterClose
// (a second after the menu has gone).

#include "engine/Component.h"

namespace flow {

class MenuPause : public engine::Component {
protected:
    void onDisable() override;
};

}  // namespace flow
