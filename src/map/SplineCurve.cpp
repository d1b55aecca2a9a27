/*
 * Holds four control points and evaluates the cubic between the middle two.
 */
#include "map/SplineCurve.h"

namespace map {

using engine::Vec2;

void SplineCurve::ApplyPoints(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3) { _points = {p0, p1, p2, p3}; }

Vec2 SplineCurve::GetPoint(float t) const {
    const auto& [p0, p1, p2, p3] = _points;
    const float t2 = t * t, t3 = t2 * t;
    // At t = 1 the terms add up to p2 * 2, hence the final half.
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

}  // namespace map
