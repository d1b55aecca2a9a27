#include "content/FieldFrame.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"

namespace content {

using engine::Vec2;

void FieldFrame::start() {
    if (engine::SpriteRenderer* b = background.get()) backgroundSize_ = b->size();
    update();
}

void FieldFrame::update() {
    const Vec2 screen = engine::Canvas::screenSize();
    const engine::Camera& camera = world().engine().camera();
    if (screen.y <= 0 || camera.halfHeight <= 0) return;
    const Vec2 view{2 * camera.halfHeight * screen.x / screen.y, 2 * camera.halfHeight};
    if (view == fittedView_) return;
    fittedView_ = view;

    if (engine::SpriteRenderer* b = background.get(); b && backgroundSize_.x > 0 && backgroundSize_.y > 0) {
        const float grow = std::max({1.0f, view.x / backgroundSize_.x, view.y / backgroundSize_.y});
        b->setSize(backgroundSize_ * grow);
        // Grown, the picture keeps its ground under the launcher: its bottom stays as far under
        // the view's bottom edge as on a 9:16 screen.
        const float overhang = std::max(0.0f, (backgroundSize_.y - view.y) / 2);
        const float y = grow > 1.0f ? camera.center.y - view.y / 2 - overhang + b->size().y / 2 : camera.center.y;
        b->gameObject().setPosition({camera.center.x, y, 0});
    }
    // A little past the bottom edge, so that no rounding shows a gap under the walls.
    const float bottom = camera.center.y - camera.halfHeight - 0.1f;
    const float height = std::max(0.0f, wallTop - bottom);
    for (engine::SpriteRenderer* wall : {leftWall.get(), rightWall.get()}) {
        if (!wall) continue;
        wall->setSize({wall->size().x, height});
        const engine::Vec3 at = wall->gameObject().position();
        wall->gameObject().setPosition({at.x, bottom + height / 2, 0});
    }
}

}  // namespace content
