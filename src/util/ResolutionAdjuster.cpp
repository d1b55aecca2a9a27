/*
 * Places the object by the camera's half-height, at start and again in the late update after that
 * size changes.
 */
#include "util/ResolutionAdjuster.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace util {

std::optional<engine::Vec3> positionForCameraSize(const std::vector<RatioPosElement>& list, float cameraSize) {
    for (const RatioPosElement& e : list)
        if (e.cameraSize == cameraSize) return e.pos;
    return std::nullopt;
}

void ResolutionAdjuster::start() {
    // Must be read before the first Adjust, which may move the object and so lose the fallback
    // position.
    scenePosition_ = gameObject().position();
    Adjust(engine::engine().camera().halfHeight);
}

void ResolutionAdjuster::lateUpdate() {
    const float size = engine::engine().camera().halfHeight;
    if (size != adjustedFor_) Adjust(size);
}

void ResolutionAdjuster::Adjust(float cameraSize) {
    adjustedFor_ = cameraSize;
    gameObject().setPosition(positionForCameraSize(ratioList, cameraSize).value_or(scenePosition_));
}

}  // namespace util
