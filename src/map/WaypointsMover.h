#pragma once
// Walks its object (the player's character on the map) from one waypoint of a Path to another,
// in straight lines or along the path's curve, at Speed world units a second, and calls back on
// arrival.

#include <functional>

#include "engine/Component.h"
#include "engine/Math.h"
#include "map/SplineCurve.h"

namespace engine {
class GameObject;
}

namespace map {

class Path;

class WaypointsMover : public engine::Component {
public:
    Path* path = nullptr;
    float Speed = 1;

    // Walks from waypoint `from` to waypoint `to`; ignored while a walk runs.
    void Move(engine::GameObject* from, engine::GameObject* to, std::function<void()> onFinished);
    bool isRunning() const { return _isRunning; }
    // Advances the walk by `dt` seconds (the per-frame step; tests call it directly).
    void Step(float dt);

    // The curve piece in use (curved paths) and its control points' waypoint indexes.
    const SplineCurve& splineCurve() const { return _splineCurve; }
    const std::array<int, 4>& splineIndexes() const { return splineIndexes_; }
    int nextIndex() const { return _nextInd; }
    int finishIndex() const { return _finishInd; }

protected:
    void update() override;

private:
    void NextWaypoint();
    void RebuildSplineCurve();

    int _nextInd = 0;
    int _finishInd = 0;
    std::function<void()> _finishedAction;
    SplineCurve _splineCurve;
    std::array<int, 4> splineIndexes_{};
    float _splineT = 0;
    float _partTime = 0;
    bool _isRunning = false;
    bool _isForwardDirection = true;
};

}  // namespace map
