#include "field/TargetIcon.h"

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/UiRect.h"
#include "engine/World.h"
#include "field/LevelData.h"

namespace field {

const std::string& TargetIcon::artFor(const std::array<std::string, 3>& targets, TargetType goal) {
    switch (goal) {
        case TargetType::Top: return targets[0];
        case TargetType::Round: return targets[1];
        case TargetType::RescuePets: return targets[2];
    }
    return targets[0];
}

void TargetIcon::onEnable() { startCoroutine(ShowGoal()); }

engine::Task TargetIcon::ShowGoal() {
    // One frame: the builder reads the level before the display needs its goal kind.
    co_await engine::nextFrame();
    if (auto* image = getComponent<engine::Image>()) image->setArt(artFor(targets, LevelData::GetTarget()));
}

void TargetIcon::lateUpdate() {
    // The marker follows the icon's centre on screen, in world units.
    const engine::UiRect* r = getComponent<engine::UiRect>();
    if (!r) return;
    if (!marker_) {
        engine::GameObject* existing = world().find(kMarkerName);
        marker_ = existing ? existing : world().createObject(kMarkerName);
    }
    const engine::Vec2 screen = engine::Canvas::screenSize();
    if (screen.y <= 0) return;
    const engine::Camera& cam = world().engine().camera();
    const engine::Rect px = r->screenRect();
    const float unitsPerPixel = 2 * cam.halfHeight / screen.y;
    const float x = cam.center.x + (px.x + px.w / 2 - screen.x / 2) * unitsPerPixel;
    const float y = cam.center.y + (screen.y / 2 - (px.y + px.h / 2)) * unitsPerPixel;
    marker_->setPosition({x, y, 0});
}

}  // namespace field
