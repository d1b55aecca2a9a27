/*
 * Moves an object along a Path one segment at a time. Move sets the start, the finish and the
 * direction, then NextWaypoint picks each target in turn until the finish is reached. Step, run by
 * update each frame, covers the distance: straight paths advance by length, curved ones by a share
 * of the segment's time.
 */
#include "map/WaypointsMover.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "map/Path.h"

namespace map {

using engine::Vec2;
using engine::Vec3;

void WaypointsMover::Move(engine::GameObject* from, engine::GameObject* to, std::function<void()> onFinished) {
    // One walk at a time, and only along a path between two of its waypoints.
    if (_isRunning || !path || !from || !to) return;
    _finishedAction = std::move(onFinished);
    _nextInd = path->indexOf(from);
    _finishInd = path->indexOf(to);
    if (_nextInd < 0 || _finishInd < 0) return;
    // When both waypoints are the same the direction does not matter: NextWaypoint finishes at
    // once and the callback runs inside Move.
    _isForwardDirection = _finishInd > _nextInd;
    // The walker starts on the first waypoint, keeping its own depth.
    const Vec3 at = from->position();
    gameObject().setPosition({at.x, at.y, gameObject().position().z});
    _isRunning = true;
    NextWaypoint();
}

void WaypointsMover::NextWaypoint() {
    if (_nextInd == _finishInd) {
        _isRunning = false;
        if (_finishedAction) {
            // The action is moved out and cleared before the call, so the callback may start
            // another walk and store its own action.
            auto done = std::move(_finishedAction);
            _finishedAction = nullptr;
            done();
        }
        return;
    }
    _nextInd += _isForwardDirection ? 1 : -1;
    if (path->IsCurved) RebuildSplineCurve();
}

void WaypointsMover::RebuildSplineCurve() {
    const int n = static_cast<int>(path->Waypoints.size());
    const int s = _isForwardDirection ? 1 : -1;
    // The waypoint being left: walking forward to 3 gives 2, walking back to 2 gives 3.
    const int b = (_nextInd - s + n) % n;
    splineIndexes_ = path->GetSplinePointIndexes(b, s);
    const std::vector<Vec2> p = path->points();
    // points() leaves out waypoints that are gone, and then the indexes would not match the
    // positions.
    if (static_cast<int>(p.size()) != n) return;
    auto at = [&p](int i) { return p[static_cast<std::size_t>(i)]; };
    _splineCurve.ApplyPoints(at(splineIndexes_[0]), at(splineIndexes_[1]), at(splineIndexes_[2]), at(splineIndexes_[3]));
    const int f = _isForwardDirection ? 1 : 0;
    // GetLength(i) measures from i to i + 1, so the segment between 2 and 3 is number 2 in both
    // directions. A length of 100 at Speed 50 takes 2 seconds.
    _partTime = Speed > 0 ? path->GetLength((_nextInd - f + n) % n) / Speed : 0;
    _splineT = 0;
}

void WaypointsMover::update() {
    if (_isRunning) Step(world().engine().deltaTime());
}

void WaypointsMover::Step(float dt) {
    if (!_isRunning || !path) return;
    if (!path->IsCurved) {
        engine::GameObject* target = path->Waypoints[static_cast<std::size_t>(_nextInd)].get();
        if (!target) return;
        const Vec3 here = gameObject().position();
        const Vec2 to = target->position().xy();
        const Vec2 d = to - here.xy();
        const float step = Speed * dt;
        // Landing exactly on the waypoint when it is within reach keeps the walker from stepping
        // past it.
        if (d.length() <= step) {
            gameObject().setPosition({to.x, to.y, here.z});
            NextWaypoint();
        } else {
            const Vec2 n = d.normalized() * step;
            gameObject().setPosition({here.x + n.x, here.y + n.y, here.z});
        }
        return;
    }
    // A segment without a duration adds 2, which passes 1 and ends it in this step.
    _splineT += _partTime > 0 ? dt / _partTime : 2.0f;
    if (_splineT > 1) {
        _splineT = 0;
        NextWaypoint();
    } else {
        const Vec2 p = _splineCurve.GetPoint(_splineT);
        gameObject().setPosition({p.x, p.y, gameObject().position().z});
    }
}

}  // namespace map
