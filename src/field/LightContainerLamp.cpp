/*
 * Rebuilds the effect's whole pose each frame from its two ends, the lamp on the screen and the
 * launcher in the world. follow() works in a fixed order: it places the object, turns it, then
 * sizes the sparks and the bolt from the remaining distance, because the later steps read the new
 * position. shownFor_ restarts on each enable and drives only the bolt; the particle system
 * decides when the object goes inactive.
 */
#include "field/LightContainerLamp.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteRenderer.h"
#include "engine/UiRect.h"
#include "engine/World.h"
#include "field/Lamp.h"

namespace field {

float LightContainerLamp::lookAngle(engine::Vec2 from, engine::Vec2 to) {
    const engine::Vec2 d = to - from;
    if (d.lengthSquared() == 0) return 0;
    return std::atan2(d.y, d.x) * engine::kRadToDeg;
}

engine::Vec2 LightContainerLamp::screenToWorld(engine::Vec2 pixel, engine::Vec2 screen, const engine::Camera& camera) {
    // A height of zero would divide by zero below. With halfHeight 5 and a height of 1000, a pixel
    // is 0.01 units and pixel y 0 lies 5 units above the camera's centre.
    const float h = screen.y > 0 ? screen.y : 1;
    const float unitsPerPixel = camera.halfHeight * 2.0f / h;
    return {camera.center.x + (pixel.x - screen.x * 0.5f) * unitsPerPixel,
            camera.center.y - (pixel.y - h * 0.5f) * unitsPerPixel};
}

void LightContainerLamp::onEnable() { shownFor_ = 0; }

void LightContainerLamp::start() {
    catapult = world().find(Lamp::kCatapultName);
    ps = getComponent<engine::ParticleSystem>();
    follow();
}

void LightContainerLamp::update() {
    shownFor_ += world().engine().deltaTime();
    follow();
    engine::ParticleSystem* particles = ps.get();
    if (particles && !particles->isAlive()) gameObject().setActive(false);
}

void LightContainerLamp::follow() {
    if (const engine::UiRect* r = source.get()) {
        const engine::Vec2 at = screenToWorld(r->screenRect().center(), engine::Canvas::screenSize(),
                                              world().engine().camera());
        gameObject().setPosition({at, gameObject().position().z});
    }
    const engine::GameObject* target = catapult.get();
    if (!target) return;
    const engine::Vec2 from = gameObject().position().xy();
    const engine::Vec2 to = target->position().xy();
    gameObject().setRotation(lookAngle(from, to));
    const float reach = engine::distance(from, to);

    // The sparks live a fixed time; their speed makes them end their flight at the launcher.
    if (engine::ParticleSystem* particles = ps.get()) {
        engine::ParticleSettings& s = particles->settings();
        // A reach of 10 and a longest life of 2 give speeds from 4 to 5, so the longest-lived
        // sparks cover 8 to 10 units.
        if (s.lifetime.max > 0) s.speed = {0.8f * reach / s.lifetime.max, reach / s.lifetime.max};
    }
    if (engine::SpriteRenderer* b = bolt.get()) {
        // The bolt art is drawn upright: turned a quarter it lies along the x axis.
        engine::GameObject& o = b->gameObject();
        o.setLocalPosition({reach * 0.5f, 0, 0});
        o.setLocalRotation(-90);
        b->setSize({kBoltWidth, reach});
        // A quick flicker that fades out over the first half second.
        const float fade = std::clamp(1.0f - shownFor_ / 0.5f, 0.0f, 1.0f);
        // Swings between 0.5 and 1, about nine and a half times a second.
        const float flicker = 0.75f + 0.25f * std::sin(shownFor_ * 60.0f);
        b->setTint(engine::kWhite.withAlpha(fade * flicker));
        b->setVisible(fade > 0);
    }
}

}  // namespace field
