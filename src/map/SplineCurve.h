#pragma once
// One piece of a smooth curve through waypoints: the uniform Catmull-Rom curve between the second
// and third of four points.

#include <array>

#include "engine/Math.h"

namespace map {

class SplineCurve {
public:
    void ApplyPoints(engine::Vec2 p0, engine::Vec2 p1, engine::Vec2 p2, engine::Vec2 p3);
    // p1 at t = 0, p2 at t = 1.
    engine::Vec2 GetPoint(float t) const;
    const std::array<engine::Vec2, 4>& points() const { return _points; }

private:
    std::array<engine::Vec2, 4> _points{};
};

}  // namespace map
