#pragma once
// The flame behind a FIRE ball: while the ball flies it turns with the ball's velocity and keeps
// its distance from the ball on the side away from the motion, so the fire trails behind it.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {
class Rigidbody;
}

namespace field {

class Ball;

class fire final : public engine::Component {
public:
    engine::Handle<Ball> ball;
    engine::Handle<engine::Rigidbody> rb;
    engine::Vec3 previousPos{};

protected:
    void start() override;
    void update() override;
};

}  // namespace field
