/*
 * Creates a score label that rises and expires on engine time. make() sets its text and colour,
 * start() notes the birth time that update() measures age from, and draw() projects the current
 * world position to the screen.
 */
#include "field/ScorePopup.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/World.h"

namespace field {

engine::GameObject* ScorePopup::make(engine::World& world, int value, engine::Vec3 pos, engine::Color color) {
    engine::GameObject* o = world.createObject("ScorePopup");
    if (engine::GameObject* canvas = world.find("CanvasScore")) o->setParent(canvas, false);
    o->setPosition(pos);
    auto* p = o->addComponent<ScorePopup>();
    p->text = std::to_string(value);
    p->color = color;
    p->setSortingLayer(engine::kLayerEffects);
    return o;
}

void ScorePopup::start() { born_ = world().engine().time(); }

void ScorePopup::update() {
    const float age = world().engine().time() - born_;
    // Scaled by frame time, so the climb is about 0.6 units over the one-second life at any frame
    // rate.
    gameObject().translate({0, 0.6f * world().engine().deltaTime(), 0});
    if (age >= kLifetime) world().destroy(&gameObject());
}

void ScorePopup::draw(engine::Graphics& g) {
    const float ppu = g.pixelsPerUnit();
    const engine::Vec2 c = g.worldToScreen(gameObject().position().xy());
    // At 100 pixels per unit the box is 160 by 60, centred on the projected point.
    const float w = ppu * 1.6f, h = ppu * 0.6f;
    g.textWithEffect(text, {c.x - w / 2, c.y - h / 2, w, h}, ppu * 0.42f, color, engine::Graphics::TextEffect::Outline,
                     engine::Color{0.25f, 0.1f, 0.35f, 1}, 2, engine::TextAlign::Center, true);
}

}  // namespace field
