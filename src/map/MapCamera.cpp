#include "map/MapCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/KeyboardFocus.h"

namespace map {

using engine::Vec2;

Vec2 applyBounds(Vec2 p, const WorldBounds& bounds, float halfWidth, float halfHeight) {
    float x = std::max(p.x, bounds.min.x + halfWidth);
    float y = std::max(p.y, bounds.min.y + halfHeight);
    x = std::min(x, bounds.max.x - halfWidth);
    y = std::min(y, bounds.max.y - halfHeight);
    return {x, y};
}

void MapCamera::awake() {
    world().engine().registry().set<MapCamera>(this);
    if (!Camera) Camera = &world().engine().camera();
}

void MapCamera::onDestroy() { world().engine().registry().clear<MapCamera>(this); }

engine::Camera& MapCamera::camera() const { return Camera ? *Camera : world().engine().camera(); }

float MapCamera::halfHeight() const { return camera().halfHeight; }

float MapCamera::halfWidth() const {
    const Vec2 screen = engine::Canvas::screenSize();
    return screen.y > 0 ? camera().halfHeight * screen.x / screen.y : camera().halfHeight;
}

Vec2 MapCamera::position() const { return camera().center; }

Vec2 MapCamera::ApplyBounds(Vec2 p) const { return applyBounds(p, Bounds, halfWidth(), halfHeight()); }

void MapCamera::SetPosition(Vec2 p) { camera().center = ApplyBounds(p); }

Vec2 MapCamera::ScreenToWorld(Vec2 screen) const {
    const Vec2 size = engine::Canvas::screenSize();
    const float unitsPerPixel = size.y > 0 ? camera().halfHeight * 2 / size.y : 1;
    return camera().center + (screen - size * 0.5f) * unitsPerPixel;
}

Vec2 MapCamera::WorldToScreen(Vec2 w) const {
    const Vec2 size = engine::Canvas::screenSize();
    const float pixelsPerUnit = camera().halfHeight > 0 ? size.y / (camera().halfHeight * 2) : 1;
    return size * 0.5f + (w - camera().center) * pixelsPerUnit;
}

void MapCamera::MoveCamera(Vec2 from, Vec2 to) {
    if (world().engine().input().isPointerOverInterface() || (touched && startedOnInterface_)) return;
    SetPosition(camera().center + (ScreenToWorld(from) - ScreenToWorld(to)));
}

bool MapCamera::wasDrag() const { return dragDistance_ > kClickSlop * engine::Canvas::screenSize().y; }

void MapCamera::update() {
    const engine::Input& in = world().engine().input();
    const float dt = world().engine().deltaTime();
    if (in.pointerHeld()) {
        // The pointer's world point was taken through the camera as it stood when the event came;
        // it only names a new screen point when a new event moved it.
        const Vec2 pointer = in.pointerPosition();
        if (!touched || in.pointerPressedThisFrame()) {
            touched = true;
            deltaV = {};
            _prevPosition = firstV = WorldToScreen(pointer);
            lastPointerWorld_ = pointer;
            currentTime = world().engine().time();
            dragDistance_ = 0;
            startedOnInterface_ = world().engine().input().isPointerOverInterface();
        } else if (!(pointer == lastPointerWorld_)) {
            const Vec2 at = WorldToScreen(pointer);
            lastPointerWorld_ = pointer;
            dragDistance_ = std::max(dragDistance_, engine::distance(at, firstV));
            // A drag over the user interface moves nothing, and leaves nothing to glide on.
            const bool overUi = startedOnInterface_ || world().engine().input().isPointerOverInterface();
            MoveCamera(_prevPosition, at);
            deltaV = overUi ? Vec2{} : _prevPosition - at;
            _prevPosition = at;
            lastMoveTime_ = world().engine().time();
        }
    } else {
        // A finger that rested before lifting leaves the map where it is.
        if (touched && world().engine().time() - lastMoveTime_ > kRestSeconds) deltaV = {};
        touched = false;
        // The glide: the last drag step, fading out over a few frames.
        deltaV -= deltaV * std::min(1.0f, dt * 10);
        if (deltaV.lengthSquared() > 1e-4f) {
            const Vec2 size = engine::Canvas::screenSize();
            const float unitsPerPixel = size.y > 0 ? camera().halfHeight * 2 / size.y : 0;
            camera().center = camera().center + deltaV * unitsPerPixel;
        } else {
            deltaV = {};
        }
    }
}

void MapCamera::scrollByWheelAndKeys() {
    const engine::Input& in = world().engine().input();
    const engine::UiSystem* ui = engine::UiSystem::instance();
    const Vec2 middle = engine::Canvas::screenSize() * 0.5f;
    // A panel over the map takes the wheel and the keys.
    if (ui && ui->isOverInterface(middle)) return;
    float dy = 0;
    if (in.wheelThisFrame() != 0 && !in.isPointerOverInterface()) dy += in.wheelThisFrame() * kWheelStep;
    if (in.keyPressedThisFrame("pageup")) dy += halfHeight() * 1.6f;
    if (in.keyPressedThisFrame("pagedown")) dy -= halfHeight() * 1.6f;
    // An arrow with no button to move the focus to scrolls on along the road.
    dy += engine::KeyboardFocus::unhandledDirection().y * kArrowStep;
    if (dy != 0) {
        deltaV = {};
        SetPosition(camera().center + Vec2{0, dy});
    }
}

void MapCamera::lateUpdate() {
    // After the updates: the focus has seen this frame's arrows.
    scrollByWheelAndKeys();
    SetPosition(camera().center);
}

}  // namespace map
