/*
 * Turns pointer callbacks into a press and into visual feedback. The callbacks set flags, from
 * which update() eases scale_ and subtreeTint() picks a colour; applyScale() hands the scale to
 * the object's UiRect. A pointer click and a scripted press both end in press().
 */
#include "engine/Button.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/UiRect.h"

namespace engine {

namespace {
std::function<void()>& clickSound() {
    static std::function<void()> play;
    return play;
}
}  // namespace

void Button::setClickSound(std::function<void()> play) { clickSound() = std::move(play); }

void Button::awake() { UiRect::of(gameObject()); }

void Button::press() {
    if (!interactable_ || !isActiveAndEnabled()) return;
    // min() keeps a scale already below the pressed size; update() then eases it back up.
    scale_ = std::min(scale_, kPressedScale);  // a scripted press shows the same dip
    applyScale();
    if (clickSound_ && clickSound()) clickSound()();
    onClick.invoke();
}

void Button::onPointerDown(Vec2) { held_ = true; }

void Button::onPointerUp(Vec2) { held_ = false; }

void Button::onPointerClick(Vec2) { press(); }

Color Button::subtreeTint() const {
    // Greyed wins over held, so a button switched off while pressed shows grey at once.
    if (!interactable_) return {0.58f, 0.58f, 0.62f, 0.9f};
    if (held_) return {0.84f, 0.84f, 0.84f, 1};
    return kWhite;
}

void Button::update() {
    const float target = !interactable_ ? 1.0f : held_ ? kPressedScale : hovered_ ? kHoverScale : 1.0f;
    if (scale_ == target) return;
    // Down fast, back a little slower: an exponential approach on real (unscaled) time, so the
    // feedback also plays in a paused game.
    const float rate = target < scale_ ? 45.0f : 16.0f;
    const float dt = world().engine().unscaledDeltaTime();
    // At 1/60 s, shrinking from 1 to 0.93 covers 1 - exp(-0.75), about 53% of the gap, giving
    // about 0.963.
    scale_ += (target - scale_) * (1 - std::exp(-rate * dt));
    // The approach alone only creeps closer; snapping lets the early return above take effect.
    if (std::abs(target - scale_) < 0.002f) scale_ = target;
    applyScale();
}

void Button::onDisable() {
    // Resets at once rather than easing, so the button comes back at rest when enabled again.
    hovered_ = held_ = false;
    scale_ = 1;
    applyScale();
}

void Button::applyScale() {
    if (auto* r = gameObject().getComponent<UiRect>()) r->setFeedbackScale(scale_);
}

std::optional<Rect> Button::focusRect() const {
    const UiRect* r = gameObject().getComponent<UiRect>();
    if (!r || !r->canvas()) return std::nullopt;
    return r->hitRect();
}

}  // namespace engine
