#pragma once
// The price label of the continue offer: each time it is shown it takes the settings' current
// continue price (LevelEditorBase::FailedCost).

#include "engine/Component.h"

namespace player {

class FiveBallCost : public engine::Component {
protected:
    void onEnable() override;
};

}  // namespace player
