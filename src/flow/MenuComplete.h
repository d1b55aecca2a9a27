#pragma once
// The win menu ("MenuComplete"): each time it is shown its three stars hide. At the end of its
// opening motion two timed sequences start together: the stars earned appear one by one, each
// followed by the hit sound half a second later, while the score counts up from 0 in steps of 500
// (one step a frame) and ends on the exact score.

#include <array>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class GameObject;
class Text;
}

namespace flow {

class MenuComplete : public engine::Component {
public:
    std::array<engine::Handle<engine::GameObject>, 3> stars;
    engine::Handle<engine::Text> score;
    engine::Handle<engine::Text> title;

    static constexpr int kScoreStep = 500;
    static constexpr float kStarSeconds = 0.5f;

    // Starts the two sequences with the controller's stars and score.
    void OnAnimationFinished();
    // The same with given values.
    void showResult(int starCount, int total);
    int levelStars() const;
    int levelScore() const;

protected:
    void onEnable() override;

private:
    engine::Task ShowStars(int count);
    engine::Task CountScore(int total);
};

}  // namespace flow
