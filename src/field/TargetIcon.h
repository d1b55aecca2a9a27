#pragma once
// The goal icon of the head-up display: whenever it becomes active it waits one frame (the level is
// read by then) and shows the picture of the level's goal kind; on a rescue level, the animals its
// grid holds, in turn when there are several kinds. It also keeps the world-space marker
// "Target_Icon" over itself, the point that rescued animals fly to.

#include <array>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "field/GameTypes.h"

namespace engine {
class GameObject;
}

namespace field {

class TargetIcon : public engine::Component {
public:
    static constexpr const char* kMarkerName = "Target_Icon";

    // Art by goal kind: Top, Round, RescuePets.
    std::array<std::string, 3> targets{"target_star", "ball_center", "animal_2"};

    static const std::string& artFor(const std::array<std::string, 3>& targets, TargetType goal);
    // The animals of the level's grid (the first art of each animal kind's decoration), each once,
    // in the order they first appear.
    static std::vector<std::string> animalsOfLevel();
    // How long the icon shows each animal of a level with several kinds.
    static constexpr float kAnimalSeconds = 2.0f;

protected:
    void onEnable() override;
    void lateUpdate() override;

private:
    engine::Task ShowGoal();
    engine::Handle<engine::GameObject> marker_;
};

}  // namespace field
