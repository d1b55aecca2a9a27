#pragma once
// A sprite from the art folder drawn at its object's world position, rotation and scale, with a
// tint and an optional overlay drawn on top in the same rectangle (the colour symbol of a ball).
// The component's enabled flag and `visible` both hide it; hiding through `visible` keeps its
// place in the draw order.

#include <string>
#include <utility>

#include "engine/Drawable.h"
#include "engine/Graphics.h"

namespace engine {

class SpriteRenderer final : public Drawable {
public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(std::string art, Vec2 size = {1, 1}) : art_(std::move(art)), size_(size) {}

    const std::string& art() const { return art_; }
    void setArt(std::string art) { art_ = std::move(art); }
    // Size in world units before the object's scale (1 x 1 by default).
    Vec2 size() const { return size_; }
    void setSize(Vec2 size) { size_ = size; }
    // The size as drawn: size times the object's world scale (negative scale mirrors).
    Vec2 worldSize() const;

    Color tint() const { return tint_; }
    void setTint(Color tint) { tint_ = tint; }
    bool flipX() const { return flipX_; }
    void setFlipX(bool flip) { flipX_ = flip; }
    bool visible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }

    // The overlay: empty art draws nothing. `overlayScale` shrinks it inside the sprite's rectangle;
    // its alpha is multiplied by the sprite's, so fading the sprite fades the overlay with it.
    const std::string& overlay() const { return overlay_; }
    void setOverlay(std::string art) { overlay_ = std::move(art); }
    bool overlayVisible() const { return overlayVisible_; }
    void setOverlayVisible(bool visible) { overlayVisible_ = visible; }
    Color overlayTint() const { return overlayTint_; }
    void setOverlayTint(Color tint) { overlayTint_ = tint; }
    float overlayScale() const { return overlayScale_; }
    void setOverlayScale(float scale) { overlayScale_ = scale; }

    // Visible, enabled and on an active object: what the next frame shows.
    bool isShown() const { return visible_ && !art_.empty() && isActiveAndEnabled(); }

    void draw(Graphics& g) override;

private:
    std::string art_;
    Vec2 size_{1, 1};
    Color tint_ = kWhite;
    bool flipX_ = false;
    bool visible_ = true;
    std::string overlay_;
    bool overlayVisible_ = true;
    Color overlayTint_ = kWhite;
    float overlayScale_ = 1;
};

}  // namespace engine
