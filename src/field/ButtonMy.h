#pragma once
// The swap button on the field ("Change"): a press that begins on it, not over the head-up display,
// while the level is being played, exchanges the catapult ball and the next ball.

#include "engine/Component.h"

namespace field {

class ButtonMy : public engine::Component {
public:
    float radius = 0.6f;  // world units around the object that take the press

protected:
    void update() override;
};

}  // namespace field
