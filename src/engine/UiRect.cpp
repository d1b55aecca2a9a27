/*
 * Turns anchors, pivot, offsets and scales into pixel rectangles on the screen. The preset methods
 * only fill in fields; frameInScreen climbs the parents first and calls layout on the way back, so
 * each frame is built from its parent's. Frames are computed afresh on each call, not stored.
 */
#include "engine/UiRect.h"

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

UiRect& UiRect::stretch(float left, float top, float right, float bottom) {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    pivot_ = {0.5f, 0.5f};
    // Insets of left 10, top 20, right 30, bottom 40 give a size change of {-40, -60} and an
    // offset of {-10, 10}. In a 100 x 200 parent that is a 60 x 140 rectangle whose lower-left
    // corner is at {10, 40}.
    sizeDelta_ = {-(left + right), -(top + bottom)};
    anchoredPosition_ = {(left - right) * 0.5f, (bottom - top) * 0.5f};
    return *this;
}

UiRect& UiRect::anchored(Vec2 anchor, Vec2 size, Vec2 offset) {
    // One point serves as anchors and pivot: {1, 0} with offset {-10, 10} puts the bottom-right
    // corner 10 units left of and above the parent's.
    anchorMin_ = anchorMax_ = pivot_ = anchor;
    sizeDelta_ = size;
    anchoredPosition_ = offset;
    return *this;
}

UiRect& UiRect::topBand(float height, float margin) {
    anchorMin_ = {0, 1};
    anchorMax_ = {1, 1};
    // With the pivot on the top edge the band grows downwards, and its top stays `margin` below
    // the parent's whatever the height.
    pivot_ = {0.5f, 1};
    sizeDelta_ = {-2 * margin, height};
    anchoredPosition_ = {0, -margin};
    return *this;
}

UiRect& UiRect::bottomBand(float height, float margin) {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 0};
    pivot_ = {0.5f, 0};
    sizeDelta_ = {-2 * margin, height};
    anchoredPosition_ = {0, margin};
    return *this;
}

UiRect::Frame UiRect::layout(const Frame& parent, float pixelsPerUnit, bool withFeedback) const {
    // Everything below is in the parent's unscaled pixels, y up from its bottom-left corner.
    const Vec2 lo{anchorMin_.x * parent.size.x, anchorMin_.y * parent.size.y};
    const Vec2 hi{anchorMax_.x * parent.size.x, anchorMax_.y * parent.size.y};
    Vec2 size{hi.x - lo.x + sizeDelta_.x * pixelsPerUnit, hi.y - lo.y + sizeDelta_.y * pixelsPerUnit};
    // Insets larger than the parent collapse the rectangle to zero instead of turning it inside
    // out.
    if (size.x < 0) size.x = 0;
    if (size.y < 0) size.y = 0;
    const Vec3 local = gameObject().localPosition();
    // The object's local position adds to the anchored offset; both are in reference units, hence
    // the factor.
    const Vec2 pivotAt{lo.x + (hi.x - lo.x) * pivot_.x + (anchoredPosition_.x + local.x) * pixelsPerUnit,
                       lo.y + (hi.y - lo.y) * pivot_.y + (anchoredPosition_.y + local.y) * pixelsPerUnit};
    const Vec3 s3 = gameObject().localScale();
    const float f = withFeedback ? feedback_ : 1.0f;
    const Vec2 own{s3.x * f, s3.y * f};
    // Scaling works about the pivot: a pivot of 0.5 at x = 50, with width 40 and scale 2, puts the
    // corner at 10.
    const Vec2 corner{pivotAt.x - pivot_.x * size.x * own.x, pivotAt.y - pivot_.y * size.y * own.y};
    Frame out;
    // Screen y grows downwards while y here grows upwards, hence the minus.
    out.origin = {parent.origin.x + corner.x * parent.scale.x, parent.origin.y - corner.y * parent.scale.y};
    // The size stays unscaled and the scale is passed on beside it, so children lay out in
    // unscaled pixels and still inherit the scale.
    out.size = size;
    out.scale = {parent.scale.x * own.x, parent.scale.y * own.y};
    return out;
}

Canvas* UiRect::canvas() const { return gameObject().getComponentInParent<Canvas>(); }

UiRect::Frame UiRect::frameInScreen(bool withFeedback) const {
    const Canvas* c = canvas();
    const Vec2 screen = Canvas::screenSize();
    const Frame root = rootFrame(screen);
    if (c && &c->gameObject() == &gameObject()) return root;  // the canvas covers the screen
    const float ppu = c ? c->scaleFactor() : Canvas::scaleFor(screen, {1080, 1920}, Canvas::ScaleMode::Fit, 0);
    const GameObject* parent = gameObject().parent();
    // A direct parent without a UiRect ends the climb: the root frame is used, and rectangles
    // further up do not count.
    const UiRect* parentRect = parent ? parent->getComponent<UiRect>() : nullptr;
    const Frame parentFrame = parentRect ? parentRect->frameInScreen(withFeedback) : root;
    return layout(parentFrame, ppu, withFeedback);
}

Rect UiRect::screenRect() const { return frameInScreen(true).screen(); }

// The feedback_ factors of this rectangle and its parents are left out, so they do not change what
// a pointer hits.
Rect UiRect::hitRect() const { return frameInScreen(false).screen(); }

Vec2 UiRect::size() const {
    const Canvas* c = canvas();
    const float ppu = c ? c->scaleFactor()
                        : Canvas::scaleFor(Canvas::screenSize(), {1080, 1920}, Canvas::ScaleMode::Fit, 0);
    const Vec2 px = frameInScreen(false).size;
    // The frame's size is taken before scaling, so only the pixel factor is divided out: 540
    // pixels at 0.5 are 1080 units.
    return ppu > 0 ? px / ppu : Vec2{};
}

UiRect* UiRect::create(World& world, std::string name, GameObject* parent) {
    GameObject* o = world.createObject(std::move(name), parent);
    return o->addComponent<UiRect>();
}

UiRect& UiRect::of(GameObject& object) {
    // An existing component is returned as it is, so repeated calls do not add a second one.
    if (auto* r = object.getComponent<UiRect>()) return *r;
    return *object.addComponent<UiRect>();
}

}  // namespace engine
