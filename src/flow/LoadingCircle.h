#pragma once
// Spins the loading ring: its rectangle turns about the screen axis by rotateSpeed degrees a
// second (real time, so it also turns while the game is paused).

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class UiRect;
}

namespace flow {

class LoadingCircle : public engine::Component {
public:
    engine::Handle<engine::UiRect> rectComponent;
    float rotateSpeed = 200;

protected:
    void update() override;
};

}  // namespace flow
