#pragma once
// Keeps the game scene's frame fitted to the view whatever the screen's shape: the background
// picture covers the whole view (grown with its proportions kept, never shrunk below its built
// size), and the side walls' art runs from the top border down past the view's bottom edge. The
// walls' colliders stay as built: only the pictures follow the view.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {
class SpriteRenderer;
}

namespace content {

class FieldFrame final : public engine::Component {
public:
    engine::Handle<engine::SpriteRenderer> background;
    engine::Handle<engine::SpriteRenderer> leftWall, rightWall;  // the walls' art objects
    float wallTop = 0;                                            // world y of the walls' top end

protected:
    void start() override;
    void update() override;

private:
    engine::Vec2 backgroundSize_{};  // as built
    engine::Vec2 fittedView_{-1, -1};
};

}  // namespace content
