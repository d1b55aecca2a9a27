#pragma once
// The map's camera: one finger (or the mouse) drags the map, it glides on after the finger lifts,
// and the view never leaves Bounds. It drives the engine's orthographic camera.
//
// Screen points here are pixels with y up (the bottom-left corner is the origin), so that a drag
// and its glide read the same as world motion.

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Math.h"

namespace engine {
struct Camera;
}

namespace map {

// A rectangle in world units.
struct WorldBounds {
    engine::Vec2 min;
    engine::Vec2 max;
};

// The camera centre nearest `p` that keeps a view of `halfWidth` x `halfHeight` inside `bounds`;
// when the bounds are narrower than the view, the upper limit wins.
engine::Vec2 applyBounds(engine::Vec2 p, const WorldBounds& bounds, float halfWidth, float halfHeight);

class MapCamera : public engine::Component {
public:
    // The map scene's camera control, or nullptr.
    static MapCamera* Instance() { return engine::registered<MapCamera>(); }

    engine::Camera* Camera = nullptr;  // the engine's camera unless set
    WorldBounds Bounds{{-5, -5}, {5, 5}};

    engine::Vec2 firstV{};
    engine::Vec2 deltaV{};
    float currentTime = 0;
    float speed = 0;
    bool touched = false;

    // Moves the camera to the bounded position of p.
    void SetPosition(engine::Vec2 p);
    engine::Vec2 position() const;
    engine::Vec2 ApplyBounds(engine::Vec2 p) const;
    // Moves the map so that it follows the pointer from `from` to `to` (screen points); nothing
    // while the pointer is over the user interface or when the touch began there.
    void MoveCamera(engine::Vec2 from, engine::Vec2 to);

    // Screen points (y up) and world points through the camera and the current screen.
    engine::Vec2 ScreenToWorld(engine::Vec2 screen) const;
    engine::Vec2 WorldToScreen(engine::Vec2 world) const;
    float halfWidth() const;
    float halfHeight() const;

    // How far (screen pixels) the pointer has gone from where the current or last touch began:
    // a press that moved more than kClickSlop is a drag, not a click.
    float dragDistance() const { return dragDistance_; }
    bool wasDrag() const;
    static constexpr float kClickSlop = 0.025f;  // of the screen height
    // World units a wheel notch and an arrow key scroll the map.
    static constexpr float kWheelStep = 1.2f;
    static constexpr float kArrowStep = 2.0f;

protected:
    void awake() override;
    void update() override;
    void lateUpdate() override;
    void onDestroy() override;

private:
    engine::Camera& camera() const;
    // The mouse wheel, Page Up / Page Down, and the arrows the focus had no use for.
    void scrollByWheelAndKeys();

    engine::Vec2 _prevPosition{};
    engine::Vec2 lastPointerWorld_{};
    float dragDistance_ = 0;
    float lastMoveTime_ = 0;
    // A touch that began on the interface (a header button, a panel) belongs to it: its drag
    // moves nothing.
    bool startedOnInterface_ = false;
    static constexpr float kRestSeconds = 0.1f;
};

}  // namespace map
