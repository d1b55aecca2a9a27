#pragma once
// One head-up text. What it shows follows its object's name: "Moves" (the moves left, red with an
// alert pulse at 5 or fewer during play), "Score"/"Scores", "Level", "Target" (goal count over
// goal total), "Lifes", "Gems", "PriceRefill" and "FailedExtraMoves".

#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "util/GameState.h"

namespace engine {
class Text;
}

namespace field {

class Counter : public engine::Component {
public:
    static constexpr int kMovesAlertAt = 5;
    static constexpr const char* kAlertState = "Alert";

    engine::Handle<engine::Text> label;
    // Left set for every goal kind: each kind has a counter, so no error box is drawn.
    bool dispMsg = false;

    // The "Target" text: count over total for every goal kind that counts.
    static std::string targetText(int count, int total);
    // Whether the moves counter is in its alert: few moves left while the player is playing.
    static bool movesAlert(float moves, util::GameState state);

protected:
    void start() override;
    void update() override;

private:
    // What the text shows, read from the object's name once at the start.
    enum class Shows { Nothing, Moves, Score, Level, Target, Lifes, Gems, PriceRefill, FailedExtraMoves };
    static Shows showsFor(std::string_view name);

    void updateMoves();

    Shows shows_ = Shows::Nothing;
};

}  // namespace field
