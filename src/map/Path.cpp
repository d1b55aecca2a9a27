/*
 * Turns a path's waypoints into plane positions, segment lengths and polylines. The free functions
 * work on plain counts and points; the Path methods feed them from the waypoints, read anew on
 * each call.
 */
#include "map/Path.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "map/SplineCurve.h"

namespace map {

using engine::Vec2;

// Five waypoints with base 0 and direction 1 give {0, 0, 1, 2}; base 4 and direction -1 give {4,
// 4, 3, 2}. baseIndex itself is not clamped, so it must be valid.
std::array<int, 4> splinePointIndexes(int count, int baseIndex, int direction) {
    const int last = std::max(0, count - 1);
    auto clampIndex = [last](int i) { return std::clamp(i, 0, last); };
    return {clampIndex(baseIndex - direction), baseIndex, clampIndex(baseIndex + direction),
            clampIndex(baseIndex + 2 * direction)};
}

std::vector<Vec2> sampleCurve(const std::vector<Vec2>& points, int perSegment) {
    std::vector<Vec2> out;
    const int n = static_cast<int>(points.size());
    if (n < 2) return points;
    SplineCurve curve;
    for (int b = 0; b + 1 < n; ++b) {
        const auto idx = splinePointIndexes(n, b, 1);
        curve.ApplyPoints(points[static_cast<std::size_t>(idx[0])], points[static_cast<std::size_t>(idx[1])],
                          points[static_cast<std::size_t>(idx[2])], points[static_cast<std::size_t>(idx[3])]);
        // t stops short of 1 because the next piece begins on that waypoint: three points at four
        // a segment give 8 samples, and the last waypoint makes 9.
        for (int s = 0; s < perSegment; ++s) out.push_back(curve.GetPoint(static_cast<float>(s) / static_cast<float>(perSegment)));
    }
    out.push_back(points.back());
    return out;
}

std::vector<Vec2> Path::points() const {
    std::vector<Vec2> out;
    out.reserve(Waypoints.size());
    // Waypoints whose object is gone are left out, so indexes here can differ from those in
    // Waypoints.
    for (const auto& w : Waypoints)
        if (const engine::GameObject* o = w.get()) out.push_back(o->position().xy());
    return out;
}

int Path::indexOf(const engine::GameObject* waypoint) const {
    for (std::size_t i = 0; i < Waypoints.size(); ++i)
        if (Waypoints[i].get() == waypoint) return static_cast<int>(i);
    return -1;
}

std::array<int, 4> Path::GetSplinePointIndexes(int baseIndex, int direction) const {
    return splinePointIndexes(static_cast<int>(Waypoints.size()), baseIndex, direction);
}

float Path::GetLength(int i) const {
    const std::vector<Vec2> p = points();
    const int n = static_cast<int>(p.size());
    if (n == 0) return 0;
    // Wraps negative numbers too: with n = 4, i = -1 becomes 3.
    const int a = ((i % n) + n) % n;
    return engine::distance(p[static_cast<std::size_t>(a)], p[static_cast<std::size_t>((a + 1) % n)]);
}

float Path::GetLength() const {
    float total = 0;
    for (int i = 0; i < static_cast<int>(Waypoints.size()); ++i) total += GetLength(i);
    return total;
}

std::vector<Vec2> Path::sample(int perSegment) const {
    const std::vector<Vec2> p = points();
    return IsCurved ? sampleCurve(p, perSegment) : p;
}

}  // namespace map
