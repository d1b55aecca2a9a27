#pragma once
// The target-star marker (the template "Prefabs/TargetStar"), on a child of the star's root. It
// counts one toward the Top goal when it starts. Placed while the level is being built it stays
// where it is; placed during play it flies up and over to `targetPos` (the goal display) and is
// removed at the end of its flight.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace field {

class SmoothMove : public engine::Component {
public:
    engine::Vec3 targetPos{};

    // The flight curves, by curve time 0..1 (at rest at targetPos from 0.5 on).
    static float curveX(float t, float startX, float targetX);
    static float curveY(float t, float startY, float targetY);

protected:
    void start() override;

private:
    engine::Task Fly();

    engine::Handle<engine::GameObject> marker_;  // the star's root object, removed after the flight
};

}  // namespace field
