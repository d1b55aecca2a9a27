#pragma once
// The automated player on a simulated level (field::LevelSimulation): the same choice of shots as
// on the live game (AutoPlayer) — every aim from 24 to 152 degrees in steps of 2, the line it
// gives (AimGeometry), the landing weighed by the balls it removes and drops and by the goal, the
// swap when the next ball lands clearly better — without the engine, so a level plays in well
// under a millisecond a shot. It taps the first full lamp before a shot, as the live player does.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "field/FieldGrid.h"
#include "field/LevelSimulation.h"

namespace autoplay {

enum class SimGoal { Win, Lose };

struct SimulatedPlay {
    bool won = false;
    bool lost = false;
    int shots = 0;
    int swaps = 0;
    int lamps = 0;  // full lamps tapped
    int movesLimit = 0;
    int movesLeft = 0;
    int score = 0;
    int stars = 0;
    int ballsLeft = 0;  // balls on the field at the end, a round field's centre ball aside
    std::string stopReason;
};

class SimulatedPlayer {
public:
    explicit SimulatedPlayer(field::LevelSimulation& level) : level_(level) {}

    // The pointer the player would release for the launcher's ball (or, with `nextBall`, for the
    // waiting one), and how good its landing is; nothing when no aim reaches the field.
    struct Choice {
        field::FieldPoint pointer;
        float value = -1;
    };
    std::optional<Choice> bestAim(SimGoal goal, bool nextBall = false) const;

    // Plays until the level is won or lost, or `maxShots` shots.
    SimulatedPlay play(SimGoal goal, int maxShots = 80);

private:
    float valueOfLanding(field::FieldPoint probe, const field::FieldBall& shot) const;
    float valueOfPowerUpLanding(field::FieldPoint probe, field::Powerups power) const;
    std::optional<field::GridCell> freeCellNear(field::FieldPoint probe) const;

    field::LevelSimulation& level_;
};

}  // namespace autoplay
