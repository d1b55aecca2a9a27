#pragma once
// Moves its object to the position recorded for the main camera's current size. It looks when it
// starts (CameraSize has fitted the camera by then: it fits when it is created) and again whenever
// the camera size changes, as it does when the window is resized; at a size with no recorded
// position the object goes back to where the scene put it.

#include <optional>
#include <vector>

#include "engine/Component.h"
#include "util/RatioPosScriptable.h"

namespace util {

// The position of the first element whose camera size equals `cameraSize` exactly, or none.
std::optional<engine::Vec3> positionForCameraSize(const std::vector<RatioPosElement>& list, float cameraSize);

class ResolutionAdjuster : public engine::Component {
public:
    std::vector<RatioPosElement> ratioList;
    // The asset the positions were recorded into; the running game does not read it.
    RatioPosScriptable* storage = nullptr;

protected:
    void start() override;
    void lateUpdate() override;

private:
    void Adjust(float cameraSize);
    engine::Vec3 scenePosition_{};
    float adjustedFor_ = -1;
};

}  // namespace util
