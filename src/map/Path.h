#pragma once
// The path the character walks on the map: ordered waypoints (their x and y are used), taken in
// straight lines or, when IsCurved, along a smooth curve through them.

#include <array>
#include <vector>

#include "engine/Component.h"
#include "engine/Graphics.h"
#include "engine/Handle.h"

namespace engine {
class GameObject;
}

namespace map {

class Path : public engine::Component {
public:
    std::vector<engine::Handle<engine::GameObject>> Waypoints;
    bool IsCurved = false;
    // Used only to draw the path while the map is edited.
    engine::Color GizmosColor = engine::kWhite;
    float GizmosRadius = 10;

    // The waypoints' positions in the plane.
    std::vector<engine::Vec2> points() const;
    // Index of a waypoint, or -1.
    int indexOf(const engine::GameObject* waypoint) const;

    // The four control points of the curve piece that starts at waypoint `baseIndex` and runs in
    // `direction` (+1 or -1): clamped to the ends of the path.
    std::array<int, 4> GetSplinePointIndexes(int baseIndex, int direction) const;
    // Straight distance from waypoint i to waypoint (i + 1) modulo the count.
    float GetLength(int i) const;
    // The sum of every such distance, the last back to the first included.
    float GetLength() const;

    // The whole path sampled as a polyline (`perSegment` points a segment on a curve), for drawing.
    std::vector<engine::Vec2> sample(int perSegment) const;
};

// Pure forms, for tests and for the map's content.
std::array<int, 4> splinePointIndexes(int count, int baseIndex, int direction);
std::vector<engine::Vec2> sampleCurve(const std::vector<engine::Vec2>& points, int perSegment);

}  // namespace map
