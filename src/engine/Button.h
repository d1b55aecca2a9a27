#pragma once
// A button of the user interface: its object's rectangle (usually with an Image, and a label or
// an icon as children) takes the pointer, and press() tells the onClick listeners. The pointer
// presses it on a release over the button it went down on; the scripted driver calls press()
// directly. Feedback: a mouse hovering grows it to 1.04, a pointer holding it shrinks it to 0.93
// and darkens it, and it eases back on release; a button that is not interactable is greyed,
// with everything drawn under it, and ignores presses.

#include <functional>

#include "engine/Canvas.h"
#include "engine/Pressable.h"

namespace engine {

class Button : public Pressable, public PointerHandler {
public:
    UiEvent<> onClick;

    bool interactable() const override { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    // Whether press() plays the shared click sound (on by default).
    bool playsClickSound() const { return clickSound_; }
    void setPlaysClickSound(bool on) { clickSound_ = on; }

    // Plays the click sound and tells the listeners; nothing when not interactable or inactive.
    void press() override;

    bool hovered() const { return hovered_; }
    bool held() const { return held_; }
    float feedbackScale() const { return scale_; }

    // Called on every click of every button (the app plays the sound bank's click).
    static void setClickSound(std::function<void()> play);

    static constexpr float kHoverScale = 1.04f;
    static constexpr float kPressedScale = 0.93f;

    // Pressable: the focus frames the button's hit rectangle.
    std::optional<Rect> focusRect() const override;
    // A button a fresh keyboard focus should land on before larger ones (0 by default).
    int focusPriority() const override { return focusPriority_; }
    void setFocusPriority(int priority) { focusPriority_ = priority; }

    // PointerHandler
    bool acceptsPointer() const override { return interactable_; }
    void onPointerDown(Vec2 screen) override;
    void onPointerUp(Vec2 screen) override;
    void onPointerClick(Vec2 screen) override;
    void onPointerEnter() override { hovered_ = true; }
    void onPointerExit() override { hovered_ = false; }
    Color subtreeTint() const override;

protected:
    void awake() override;
    void update() override;
    void onDisable() override;

private:
    void applyScale();

    bool interactable_ = true;
    bool clickSound_ = true;
    bool hovered_ = false;
    bool held_ = false;
    float scale_ = 1;
    int focusPriority_ = 0;
};

}  // namespace engine
