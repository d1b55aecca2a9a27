#pragma once
// A rescued animal that parachutes to the grass beside the launcher. The goal fly-off of an animal
// ball creates one from the template "Prefabs/Cub" at the ball's position; it falls linearly to a
// random landing point, then drops its parachute, shows its shadow and idles there until the
// scene ends.

#include <array>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {
class Animator;
class GameObject;
class World;
}

namespace field {

class Ball;

class Cub : public engine::Component {
public:
    static constexpr const char* kTemplate = "Prefabs/Cub";
    static constexpr float kFallSeconds = 2.1f;

    engine::Handle<engine::GameObject> shadow, parachute;
    engine::Handle<engine::Animator> anim;
    std::array<engine::Vec3, 2> randomPos{};
    engine::Vec3 targetPos{};
    bool landed = false;

    // The drawing order of an animal landing at (x, y): lower and further right is in front.
    static int drawingOrder(float x, float y);
    // The template: root with this component; its first child holds the parachute and the animal.
    static engine::GameObject* makeTemplate(engine::World& world);
    // Sends the animal of a rescued animal ball down by parachute; nothing for other balls.
    static Cub* SpawnFor(const Ball& ball);

protected:
    void start() override;

private:
    engine::Task Fall();
    void Land();
};

}  // namespace field
