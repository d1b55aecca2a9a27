#pragma once
// A value between minValue and maxValue shown by a fill image (its fill amount follows the value)
// and an optional handle (a child rectangle whose anchors move along the track). When interactable,
// pressing or dragging the pointer on the slider's rectangle sets the value; a non-interactable
// slider is a progress bar. The track is the slider object's own rectangle.

#include "engine/Canvas.h"
#include "engine/Handle.h"

namespace engine {

class Image;
class UiRect;

class Slider : public Component, public PointerHandler {
public:
    enum class Direction { LeftToRight, BottomToTop };

    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    // Clamps to the range; tells onValueChanged when the value changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void setRange(float minValue, float maxValue);
    // The value as 0..1 of the range.
    float normalizedValue() const;
    void setNormalizedValue(float t);

    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    Direction direction() const { return direction_; }
    void setDirection(Direction d);

    Image* fill() const { return fill_.get(); }
    // The fill image; its fill method is set to follow the direction.
    void setFill(Image* image);
    UiRect* handleRect() const { return handle_.get(); }
    void setHandle(UiRect* handle) { handle_ = handle; refresh(); }

    // PointerHandler
    bool acceptsPointer() const override { return interactable_; }
    void onPointerDown(Vec2 screen) override { dragTo(screen); }
    void onPointerDrag(Vec2 screen) override { dragTo(screen); }

protected:
    void awake() override;

private:
    void dragTo(Vec2 screen);
    void set(float v, bool notify);
    void refresh();

    float min_ = 0, max_ = 1, value_ = 0;
    bool interactable_ = true;
    Direction direction_ = Direction::LeftToRight;
    Handle<Image> fill_;
    Handle<UiRect> handle_;
};

}  // namespace engine
