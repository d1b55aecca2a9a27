#pragma once
// A level label with its own lock rule, outside the map's buttons (a list of levels in a menu):
// open once the previous level has a best score, showing its best stars in children named "Star1"
// to "Star3", and starting its level through the profile's level choice.

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace map {

class Level : public engine::Component {
public:
    int number = 0;
    engine::Handle<engine::Text> label;
    engine::Handle<engine::GameObject> lockimage;

    // Bound to the label's button.
    void StartLevel();
    // Reads the lock and the stars (also run when the component is created).
    void Refresh();

protected:
    void start() override;
};

}  // namespace map
