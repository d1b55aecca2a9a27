#pragma once
// The level-start popup of the map ("MenuPlay"): each time it is shown its three stars hide and
// its title and goal name the chosen level ("OpenLevel"); at the end of its opening motion
// ShowStars shows as many stars as the level's best result. When the popup hides, the state
// returns to Map (unless a scene is being loaded: the popup's Play starts the level).

#include <array>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class GameObject;
class Text;
}

namespace flow {

class MenuPlay : public engine::Component {
public:
    std::array<engine::Handle<engine::GameObject>, 3> stars;
    engine::Handle<engine::Text> score;  // not filled
    engine::Handle<engine::Text> title;
    engine::Handle<engine::Text> goal;

    void ShowStars();
    // The best stars of the chosen level, 0 to 3.
    static int storedStars();

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace flow
