#pragma once
// The live field read into plain data: every resting ball of the game scene as a FieldGrid, and
// the grid's frame on the screen (a round field turns), so the field rules and the automated
// player can work on what is in play. Reads only; changes nothing in the scene.

#include <vector>

#include "engine/Math.h"
#include "field/FieldGrid.h"

namespace engine {
class World;
}

namespace field {

class Ball;
class creatorBall;

// The grid's origin (the centre of cell (0, 0)) and the direction of its rows, in world units.
struct GridFrame {
    engine::Vec2 origin{};
    engine::Vec2 across{1, 0};

    // A world point in the grid's own frame.
    FieldPoint toGrid(engine::Vec3 world) const;
    // How far the field is turned, counter-clockwise.
    float turnDegrees() const;
};

class FieldSnapshot {
public:
    // The balls resting in the field's cells (not flying, falling or being removed), in creation
    // order.
    static std::vector<Ball*> restingBalls(engine::World& world);
    // Those balls as a grid of the builder's rows, numbered in creation order. The item-kind
    // code of a ball is its kind's index in the settings' table (0 when it is not from there).
    static FieldGrid grid(engine::World& world, const creatorBall& builder);
    // The frame of the builder's cells as they stand now.
    static GridFrame frame(const creatorBall& builder);
    static BallTag tagOf(const Ball& ball);
    static int codeOf(const Ball& ball);
};

}  // namespace field
