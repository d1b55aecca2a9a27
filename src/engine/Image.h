#pragma once
// A picture in the user interface: a sprite from the art folder drawn in its object's rectangle,
// tinted, optionally only partly (fill amount and method: progress bars, cooldown dials), or a
// plain colour rectangle when it has no art (dimmers behind popups, flat panels).

#include <string>
#include <string_view>
#include <utility>

#include "engine/Canvas.h"

namespace engine {

class Image : public UiElement {
public:
    Image() = default;
    explicit Image(std::string art, Color color = kWhite) : art_(std::move(art)) { color_ = color; }

    const std::string& art() const { return art_; }
    void setArt(std::string art) { art_ = std::move(art); }
    // 0..1: the part shown. Horizontal shows the left part, Vertical the bottom part, Radial a
    // sector clockwise from the top.
    float fillAmount() const { return fill_; }
    void setFillAmount(float f) { fill_ = clamp01(f); }
    FillMethod fillMethod() const { return method_; }
    void setFillMethod(FillMethod m) { method_ = m; }
    // Keeps the art's proportions, centred in the rectangle, instead of stretching it.
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool on) { preserveAspect_ = on; }

    // Sizes the rectangle to the art's own size (art units taken as reference units).
    void setNativeSize();
    // The width and height an art file declares (SVG width/height, PNG pixels); {0, 0} when the
    // art is missing. Read once per file.
    static Vec2 nativeSize(std::string_view art);

    void draw(Graphics& g, const UiDrawState& state) override;

private:
    // The picture's own size, looked up once per picture rather than on every frame.
    Vec2 artSize();

    std::string art_;
    std::string sizedArt_;
    Vec2 artSize_;
    float fill_ = 1;
    FillMethod method_ = FillMethod::Horizontal;
    bool preserveAspect_ = false;
};

}  // namespace engine
