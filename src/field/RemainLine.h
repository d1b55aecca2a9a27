#pragma once
// A horizontal line across the whole field. On the two classic screen heights (a camera half-height
// of 5 or 6) it moves to its place just under the top of the view; on other screens it stays where
// the scene put it.

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class LineRenderer;
}

namespace field {

class RemainLine : public engine::Component {
public:
    engine::Handle<engine::LineRenderer> line;

    // The line's height for a camera half-height, or `current` when that height has no place.
    static float heightFor(float halfHeight, float current);

protected:
    void start() override;
};

}  // namespace field
