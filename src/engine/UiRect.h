#pragma once
// The layout rectangle of a user-interface object, relative to its parent's rectangle (a parent
// without a UiRect, or the canvas object itself, stands for the whole canvas, i.e. the screen).
//
// Coordinates are y up, as in the world: anchor (0, 0) is the parent's bottom-left corner and
// (1, 1) its top-right. anchorMin/anchorMax pick a box inside the parent (equal anchors: a point);
// the rectangle is that box grown by sizeDelta, and its pivot sits at the matching point of the
// anchor box moved by anchoredPosition. Lengths are reference units of the canvas.
//
// The object's transform animates the rectangle: its local position adds to anchoredPosition (in
// reference units) and its local scale scales the rectangle and everything under it about the
// pivot, so tweens and the animator work on UI objects too. Its rotation turns what is drawn about
// the rectangle's centre but not the layout or the hit area. Build UI objects with
// setParent(parent, false) (or UiRect::create) so that no world position is folded into them.

#include <string>

#include "engine/Component.h"
#include "engine/Graphics.h"
#include "engine/Math.h"

namespace engine {

class Canvas;
class GameObject;
class World;

class UiRect : public Component {
public:
    // A laid-out rectangle: the screen point of its bottom-left corner (pixels, y down), its size
    // in pixels before scaling, and the scale accumulated from it and its ancestors.
    struct Frame {
        Vec2 origin;
        Vec2 size;
        Vec2 scale{1, 1};
        Rect screen() const { return {origin.x, origin.y - size.y * scale.y, size.x * scale.x, size.y * scale.y}; }
    };
    // The whole screen.
    static Frame rootFrame(Vec2 screenSize) { return {{0, screenSize.y}, screenSize, {1, 1}}; }

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    UiRect& setAnchorMin(Vec2 a) { anchorMin_ = a; return *this; }
    UiRect& setAnchorMax(Vec2 a) { anchorMax_ = a; return *this; }
    UiRect& setAnchors(Vec2 min, Vec2 max) { anchorMin_ = min; anchorMax_ = max; return *this; }
    UiRect& setPivot(Vec2 p) { pivot_ = p; return *this; }
    UiRect& setAnchoredPosition(Vec2 p) { anchoredPosition_ = p; return *this; }
    UiRect& setSizeDelta(Vec2 s) { sizeDelta_ = s; return *this; }

    // Shorthands. stretch: fill the parent, `inset` reference units in from every edge.
    UiRect& stretch(float inset = 0) { return stretch(inset, inset, inset, inset); }
    UiRect& stretch(float left, float top, float right, float bottom);
    // A box of `size` centred in the parent, moved by `offset`.
    UiRect& centered(Vec2 size, Vec2 offset = {}) { return anchored({0.5f, 0.5f}, size, offset); }
    // A box of `size` whose pivot and anchor are the same point of the parent ({0, 1} = top-left
    // corner, {0.5f, 0} = bottom centre), moved by `offset`.
    UiRect& anchored(Vec2 anchor, Vec2 size, Vec2 offset = {});
    // A band across the parent's width at the top (or bottom), `height` tall, `margin` in.
    UiRect& topBand(float height, float margin = 0);
    UiRect& bottomBand(float height, float margin = 0);

    // A press feedback factor on top of the local scale (the button drives it). Hit tests leave
    // it out, so a button shrinking under the finger still takes the release at its edge.
    float feedbackScale() const { return feedback_; }
    void setFeedbackScale(float s) { feedback_ = s; }

    // Lays this rectangle out inside `parent`; `pixelsPerUnit` is the canvas's scale factor.
    Frame layout(const Frame& parent, float pixelsPerUnit, bool withFeedback = true) const;

    // The rectangle on screen (pixels, y down) through the parent chain, as drawn.
    Rect screenRect() const;
    // The same without the press feedback: what the pointer hits.
    Rect hitRect() const;
    // The size in reference units, without any scale.
    Vec2 size() const;
    // The canvas above this object (nullptr when none).
    Canvas* canvas() const;

    // A new object under `parent` with a UiRect (centred, 100 x 100).
    static UiRect* create(World& world, std::string name, GameObject* parent);
    // The UiRect of an object, added when missing.
    static UiRect& of(GameObject& object);

private:
    Frame frameInScreen(bool withFeedback) const;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{};
    Vec2 sizeDelta_{100, 100};
    float feedback_ = 1;
};

}  // namespace engine
