#pragma once
// The orthographic view of the world: `halfHeight` world units from the centre to the top edge
// (the "orthographic size"). Scenes set it; the display maps pixels through it.

#include "engine/Math.h"

namespace engine {

struct Camera {
    Vec2 center{0, 0};
    float halfHeight = 5.0f;
    // Pixels from the top of the picture it is shown in to the bottom; 0 while it is shown on no
    // screen (headless play). Set by whatever puts the picture on the screen.
    float screenPixelsTall = 0;

    // World units a pixel spans; 0 while it is shown on no screen.
    float pixelSize() const { return screenPixelsTall > 0 ? halfHeight * 2.0f / screenPixelsTall : 0; }
};

}  // namespace engine
