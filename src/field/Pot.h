#pragma once
// A catcher at the bottom of the field: a falling ball that drops into it is removed and scores.

#include "engine/Component.h"

namespace field {

class Pot : public engine::Component {
protected:
    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace field

namespace field {

// A marker on a ball about to fire its power-up: while any object carries one, the settling of
// the field waits.
class WaitForDestroyComponent : public engine::Component {};

}  // namespace field
