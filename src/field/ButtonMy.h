#pragma once
// The swap button on the field ("Change"): a press that begins on it, not over the head-up display,
// while the level is being played, exchanges the catapult ball and the next ball. The scripted
// driver's `click Change` and the automated player press it through press().

#include "engine/Pressable.h"

namespace field {

class ButtonMy : public engine::Pressable {
public:
    float radius = 0.6f;  // world units around the object that take the press

    // Swaps the launcher balls while the level is being played; nothing otherwise.
    void press() override;

protected:
    void update() override;
};

}  // namespace field
