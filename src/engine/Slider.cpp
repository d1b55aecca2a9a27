/*
 * Keeps a value inside a range and mirrors it in a fill and a handle. Pointer input becomes a
 * fraction of the track and then a value; every change of value goes through set, which clamps,
 * refreshes the visuals and only then tells listeners.
 */
#include "engine/Slider.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/UiRect.h"

namespace engine {

void Slider::awake() {
    UiRect::of(gameObject());
    refresh();
}

void Slider::setRange(float minValue, float maxValue) {
    // Sorting the ends keeps min_ <= max_, which std::clamp in set requires. Narrowing 0..10 to
    // 0..5 with the value at 8 moves it to 5 and notifies.
    min_ = std::min(minValue, maxValue);
    max_ = std::max(minValue, maxValue);
    set(value_, true);
}

float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }

void Slider::setNormalizedValue(float t) { setValue(lerp(min_, max_, clamp01(t))); }

void Slider::setValue(float v) { set(v, true); }

void Slider::setValueWithoutNotify(float v) { set(v, false); }

void Slider::set(float v, bool notify) {
    v = std::clamp(v, min_, max_);
    const bool changed = v != value_;
    value_ = v;
    refresh();
    if (changed && notify) onValueChanged.invoke(value_);
}

void Slider::dragTo(Vec2 screen) {
    if (!interactable_) return;
    const Rect r = UiRect::of(gameObject()).hitRect();
    float t = 0;
    // Screen y grows downwards, so a vertical track is measured from its bottom edge: top 100,
    // height 200 and a pointer at 150 give 0.75.
    if (direction_ == Direction::LeftToRight)
        t = r.w > 0 ? (screen.x - r.x) / r.w : 0;
    else
        t = r.h > 0 ? (r.y + r.h - screen.y) / r.h : 0;
    setNormalizedValue(t);
}

void Slider::setDirection(Direction d) {
    direction_ = d;
    // Setting the same image again switches its fill method to the new direction and refreshes the
    // handle.
    setFill(fill_.get());
}

void Slider::setFill(Image* image) {
    fill_ = image;
    if (image)
        image->setFillMethod(direction_ == Direction::LeftToRight ? FillMethod::Horizontal : FillMethod::Vertical);
    refresh();
}

void Slider::refresh() {
    const float t = normalizedValue();
    if (Image* f = fill_.get()) f->setFillAmount(t);
    if (UiRect* h = handle_.get()) {
        // Both anchors meet at t along the track; the other axis keeps its own.
        Vec2 lo = h->anchorMin(), hi = h->anchorMax();
        if (direction_ == Direction::LeftToRight)
            lo.x = hi.x = t;
        else
            lo.y = hi.y = t;
        h->setAnchors(lo, hi);
    }
}

}  // namespace engine
