#pragma once
// Anything the player can press as a button. The scripted driver's `click NAME` presses the
// pressable component of the active object of that name.

#include <optional>

#include "engine/Component.h"
#include "engine/Graphics.h"

namespace engine {

class Pressable : public Component {
public:
    virtual bool interactable() const { return true; }
    virtual void press() = 0;

    // Keyboard and gamepad focus (see KeyboardFocus): where the pressable is on screen (pixels,
    // y down; none when it cannot take the focus now), whether it lies in the world rather than on
    // the interface, which of several candidates a fresh focus prefers (higher first), and what
    // it does on taking the focus.
    virtual std::optional<Rect> focusRect() const { return std::nullopt; }
    virtual bool inWorld() const { return false; }
    virtual int focusPriority() const { return 0; }
    virtual void onFocused() {}
};

}  // namespace engine
