#pragma once
// Moves a ball between the launcher cells and, when the field drops a row, down into the cell
// below it. A move into the catapult ends by making the ball ready to fire.

#include "engine/Component.h"
#include "engine/Math.h"

namespace field {

class Square;

class bouncer final : public engine::Component {
public:
    static constexpr float kMoveSeconds = 0.3f;

    engine::Vec3 tempPosition{};   // where the last move started
    engine::Vec3 targetPrepare{};  // where it goes
    bool startBounce = false;
    float startTime = 0;
    float offset = 0;  // the horizontal offset of the ball's cell, copied when the ball is seated

    // Into the catapult: 0.3 s, then newBall().
    void bounceToCatapult(engine::Vec3 v);
    // Between launcher cells or down a row: 0.3 s while playing, at once while the win plays out.
    void bounceTo(engine::Vec3 v);
    // The move into the catapult has ended: the ball may be fired.
    void newBall();
    // The swapped-out ball has reached the next-ball cell.
    void OnTransFinished();
    // One row down, into the free cell just below.
    void dropDown();

private:
    void begin(engine::Vec3 v);
};

}  // namespace field
