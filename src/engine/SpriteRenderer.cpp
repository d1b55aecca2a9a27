/*
 * Draws a sprite at its object's position, then an overlay with the same centre, rotation and
 * flip; the order of the two calls puts the overlay on top.
 */
#include "engine/SpriteRenderer.h"

#include "engine/GameObject.h"

namespace engine {

Vec2 SpriteRenderer::worldSize() const {
    const Vec3 s = gameObject().lossyScale();
    return {size_.x * s.x, size_.y * s.y};
}

void SpriteRenderer::draw(Graphics& g) {
    if (!visible_ || art_.empty()) return;
    const GameObject& o = gameObject();
    const Vec2 center = o.position().xy();
    const Vec2 size = worldSize();
    const float rotation = o.rotation();
    g.sprite(art_, center, size, rotation, tint_, flipX_);
    // An overlay alpha of 0.5 on a sprite alpha of 0.5 is drawn at 0.25.
    if (overlayVisible_ && !overlay_.empty())
        g.sprite(overlay_, center, size * overlayScale_, rotation, overlayTint_.withAlpha(overlayTint_.a * tint_.a),
                 flipX_);
}

}  // namespace engine
