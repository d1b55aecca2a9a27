#pragma once
// Shows the player's profile picture once it is there (hidden until then).
#include "engine/Component.h"
#include "engine/Handle.h"
#include "social/NetworkEvent.h"

namespace engine {
class Image;
}

namespace social {

class PlayerAvatar : public engine::Component {
public:
    engine::Handle<engine::Image> image;
    void ShowPicture();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    NetworkEvent::Id subscription_ = 0;
};

}  // namespace social
