#pragma once
// Anything the player can press as a button. The scripted driver's `click NAME` presses the
// pressable component of the active object of that name.

#include "engine/Component.h"

namespace engine {

class Pressable : public Component {
public:
    virtual bool interactable() const { return true; }
    virtual void press() = 0;
};

}  // namespace engine
