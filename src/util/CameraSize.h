#pragma once
// Fits the orthographic main camera of the "map" and "game" scenes to the screen's shape. Phones
// differ in the ratio of height to width; for each ratio the game knows, each scene has a camera
// size (half-height in world units) that shows its content edge to edge. A ratio the tables do not
// list keeps the size the scene gives.
//
// The component sits on the main camera. It fits the camera when it is created and again on every
// frame whose screen size differs from the last one it saw, so a resized window is re-fitted
// before that frame is drawn (the canvas re-fits by itself: it lays out from the screen size).

#include <optional>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"

namespace util {

// Height ÷ width in single precision, rounded to two decimals (halves to even) in double
// precision and brought back to single precision: 1920 / 1080 gives 1.78f.
float screenRatio(float width, float height);

// The camera size for a rounded ratio in the "map" and in the "game" scene; none when the ratio is
// not listed (the ratio must equal the table's single-precision value exactly).
std::optional<float> mapCameraSize(float ratio);
std::optional<float> gameCameraSize(float ratio);
// The size for a scene and a screen: none for another scene or an unlisted ratio.
std::optional<float> cameraSizeFor(std::string_view scene, float width, float height);

class CameraSize : public engine::Component {
public:
    // The screen the camera is fitted to: the display's drawable size, or the canvas's reference
    // size when nothing is drawn (tests).
    static engine::Vec2 screenSize();
    // Stands in for the display's size in the running engine (tests and tools); none goes back to
    // the display, and so does the next engine.
    static void overrideScreenSize(std::optional<engine::Vec2> size);

    // The size the scene gave the camera before any fitting.
    float sceneSize() const { return sceneSize_; }
    // Fits the camera to the screen now.
    void Fit();

protected:
    void awake() override;
    void update() override;

private:
    float sceneSize_ = 0;
    engine::Vec2 fittedFor_{-1, -1};
};

}  // namespace util
