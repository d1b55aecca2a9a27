#pragma once
// The player's own stored score of the chosen level, in the label "Slot"/"Score" under its object.
#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class Text;
}

namespace social {

class Offlineleadboard : public engine::Component {
public:
    engine::Handle<engine::Text> label;

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace social
