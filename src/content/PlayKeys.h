#pragma once
// Keys for the controls beside the field while a level is in play (the arrows and Enter aim and
// fire then, so the focus cannot reach these): P or the gamepad's Start pauses, Tab, X or the
// pad's Y swaps the launcher balls, and 1 to 4 tap the fire, grow, water and triple lamps.

#include "engine/Component.h"

namespace content {

class PlayKeys final : public engine::Component {
protected:
    void update() override;

private:
    bool pressButton(const char* name);
};

}  // namespace content
