#pragma once
// The game scene's head-up display until the goal display components exist: it writes the moves,
// score, level and goal count into the labels of "Canvas", fills the progress bar with the field
// controller's progress value, and opens the pre-play banner when the state asks for it.

#include <array>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "flow/GameState.h"

namespace engine {
class Slider;
class Text;
class UiRect;
class Image;
}

namespace content {

class GameHud : public engine::Component {
public:
    engine::Handle<engine::Text> moves, score, level, target;
    engine::Handle<engine::Slider> progress;
    engine::Handle<engine::GameObject> banner;
    engine::Handle<engine::Text> bannerTitle, bannerGoal;
    // The threshold marks on the bar (placed once the level is read) and the goal icon.
    std::array<engine::Handle<engine::UiRect>, 3> marks;
    engine::Handle<engine::Image> targetIcon;

protected:
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void onStatus(flow::GameState s);
    int listener_ = 0;
};

}  // namespace content
