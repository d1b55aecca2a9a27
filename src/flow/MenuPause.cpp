#include "flow/MenuPause.h"

#include "engine/World.h"
#include "flow/GameEvent.h"

namespace flow {

void MenuPause::onDisable() {
    // Closing the menu may already have started the resume; leaving the scene needs none.
    if (world().loadPending()) return;
    util::GameFlow::tell(StateEvent::PauseClosed);
}

}  // namespace flow
