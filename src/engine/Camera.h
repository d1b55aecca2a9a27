#pragma once
// The orthographic view of the world: `halfHeight` world units from the centre to the top edge
// (the "orthographic size"). Scenes set it; the display maps pixels through it.

#include "engine/Math.h"

namespace engine {

struct Camera {
    Vec2 center{0, 0};
    float halfHeight = 5.0f;
};

}  // namespace engine
