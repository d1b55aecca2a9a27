#pragma once
// Where a pointer's shot ends, as plain geometry: the line from the launcher toward the pointer,
// off at most one side wall, to the first ball or the top edge it meets. The automated player asks
// this for every aim it weighs, on the live field (its boxes read from the scene) and on a
// simulated one (LevelSimulation), so both choose their shots alike.
//
// The arithmetic is the physics layer's line query, step for step in single precision (a line of
// 40 units from 0.05 past the start, the box test in the box's own frame), so that the live player
// finds exactly the points the physics query gave it.

#include <optional>
#include <vector>

#include "field/FieldGrid.h"

namespace field::aim {

// What a box on the line is to the shot.
enum class Obstacle {
    Ball,       // a resting ball: the shot stops in front of it
    Wall,       // a side wall: the line turns
    TopEdge,    // the top border: the shot stops under it (a round field has none to stop at)
    PassedBy,   // on the line's layers but not met (the shot itself, markers)
};

// A box in world units: the point it turns about (its object's position), half its size, its turn
// (radians, counter-clockwise) and where its middle lies from that point in its own frame (the
// outermost balls' boxes reach out to the wall).
struct AimBox {
    FieldPoint centre;
    float halfWidth = 0;
    float halfHeight = 0;
    float turnRadians = 0;
    Obstacle kind = Obstacle::Ball;
    int id = -1;  // the caller's name for it (a ball's index)
    FieldPoint offset{};
    // A circle of radius halfWidth around the centre instead (a ball whose flight's circle is
    // still on).
    bool circle = false;
};

struct AimScene {
    std::vector<AimBox> boxes;  // in the order the physics layer registered them (ties go first)
    bool roundField = false;    // the top edge stops nothing
};

struct AimEnd {
    // Where the shot is taken to stop: 0.45 back along the line from the ball it meets, or 0.3
    // under the top edge.
    FieldPoint probe;
    int ballId = -1;  // the ball met (-1: the top edge)
    bool offWall = false;
};

// The degrees of the aims the player weighs: 24, 26, ... 152 from the launcher, to the right.
inline constexpr int kAimSteps = 65;
float aimDegrees(int step);
// The pointer for an aim: 4 units from the launcher along the angle.
FieldPoint aimPoint(FieldPoint launcher, int step);
// The unit direction of an aim, as the player computes it.
FieldPoint aimDirection(int step);

// The end of the line from `from` along the unit direction `dir`; nothing when it meets no ball
// or edge (it leaves the field: a wasted shot).
std::optional<AimEnd> traceAim(const AimScene& scene, FieldPoint from, FieldPoint dir);

// One line query: the boxes the segment from `from` to `to` meets, nearest first, each with its
// hit point (a box that holds `from` is met there, at distance 0).
struct LineHit {
    const AimBox* box = nullptr;
    FieldPoint point;
    float distance = 0;
};
std::vector<LineHit> lineHits(const AimScene& scene, FieldPoint from, FieldPoint to);

}  // namespace field::aim
