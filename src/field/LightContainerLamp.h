#pragma once
// The lightning of a used lamp: an effect object that stands where the lamp shows on screen,
// turns every frame so that its x axis points at the launcher (its sparks fly along that axis),
// stretches its bolt from itself to the launcher, and hides itself once its particles are gone.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {
class GameObject;
class ParticleSystem;
class SpriteRenderer;
class UiRect;
struct Camera;
}  // namespace engine

namespace field {

class LightContainerLamp final : public engine::Component {
public:
    static constexpr float kBoltWidth = 0.42f;

    engine::Handle<engine::GameObject> catapult;   // the launcher's square ("boxCatapult")
    engine::Handle<engine::ParticleSystem> ps;     // on this object
    // The lamp on screen the lightning leaves from (optional: without it the object stays put).
    engine::Handle<engine::UiRect> source;
    // A bolt sprite on a child object, drawn along the x axis up to the launcher (optional).
    engine::Handle<engine::SpriteRenderer> bolt;

    // The rotation (degrees about the view axis) that points the x axis from `from` to `to`.
    static float lookAngle(engine::Vec2 from, engine::Vec2 to);
    // A screen pixel (y down) on a screen of `screen` pixels, in world units through `camera`.
    static engine::Vec2 screenToWorld(engine::Vec2 pixel, engine::Vec2 screen, const engine::Camera& camera);

protected:
    void onEnable() override;
    // Finds the launcher and the particle system.
    void start() override;
    void update() override;

private:
    void follow();

    float shownFor_ = 0;
};

}  // namespace field
