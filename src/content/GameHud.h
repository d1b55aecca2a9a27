#pragma once
// The game scene's head-up display glue: the counters, the goal icon and the score bar are their
// own components (field/Counter, field/TargetIcon, field/ProgressBarScript); this component opens
// the pre-play banner when the state asks for it, hides the counters' values while no level is
// loaded, and puts the rotator on the field of a round level.

#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "flow/GameState.h"

namespace engine {
class GameObject;
class Text;
}

namespace content {

class GameHud : public engine::Component {
public:
    engine::Handle<engine::GameObject> banner;
    engine::Handle<engine::Text> bannerTitle, bannerGoal;
    // Shown only once a level is loaded (the counters and the goal icon).
    std::vector<engine::Handle<engine::GameObject>> levelOnly;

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
