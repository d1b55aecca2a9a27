#pragma once
// The device's back key (escape) closes the panel of `manager`, once per press, when that panel
// is the topmost one showing on its canvas.

#include "engine/Component.h"
#include "engine/Handle.h"

namespace flow {

class AnimationManager;

class BackButton : public engine::Component {
public:
    engine::Handle<AnimationManager> manager;

protected:
    void update() override;
};

}  // namespace flow
