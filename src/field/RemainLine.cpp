/*
 * Picks the line's y from the camera's half-height once, at start, and gives the object and both
 * line ends that same y.
 */
#include "field/RemainLine.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/LineRenderer.h"
#include "engine/World.h"

namespace field {

float RemainLine::heightFor(float halfHeight, float current) {
    // Exact comparison: a half-height of 5.01 keeps the current height.
    if (halfHeight == 5.0f) return 5.8f;
    if (halfHeight == 6.0f) return 6.7f;
    return current;
}

void RemainLine::start() {
    if (!line) line = getComponent<engine::LineRenderer>();
    const float half = world().engine().camera().halfHeight;
    const float y0 = gameObject().position().y;
    const float y = heightFor(half, y0);
    if (y != y0) gameObject().setPosition({0, y, 0});
    if (engine::LineRenderer* l = line.get()) l->setPositions({{-8, y}, {8, y}});
}

}  // namespace field
