/*
 * Shows the level's goal as an icon and keeps a world-space marker under it. Enabling the
 * component starts ShowGoal(), which picks fixed art or, for a rescue goal, cycles through the
 * animals found in the level. Separately, lateUpdate() converts the icon's screen centre to world
 * units for the marker, which SmoothMove looks up by name as its flight target.
 */
#include "field/TargetIcon.h"

#include <algorithm>

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/UiRect.h"
#include "engine/World.h"
#include "field/LevelData.h"
#include "player/LevelEditorBase.h"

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

// Lists each art once, in order of first appearance in the grid; empty when there are no settings
// or no cub has a decoration, and ShowGoal() then falls back to the fixed art.
std::vector<std::string> TargetIcon::animalsOfLevel() {
    std::vector<std::string> animals;
    const player::LevelEditorBase* settings = player::LevelEditorBase::THIS();
    if (!settings) return animals;
    const LevelSettings& level = LevelData::Settings();
    // The smallest of the three limits keeps the index inside codes even when the level's
    // dimensions promise more cells.
    const int cells = std::min({level.maxRows * level.maxCols, LevelData::kCells, static_cast<int>(level.codes.size())});
    for (int i = 0; i < cells; ++i) {
        const int code = level.codes[static_cast<std::size_t>(i)];
        if (code < 1 || code >= static_cast<int>(settings->items.size())) continue;
        const ItemKind& kind = settings->items[static_cast<std::size_t>(code)];
        if (kind.itemType != ItemTypes::Cub) continue;
        auto decoration = settings->decorations.find(kind.prefab);
        if (decoration == settings->decorations.end() || decoration->second.empty()) continue;
        const std::string& art = decoration->second.front();
        if (std::find(animals.begin(), animals.end(), art) == animals.end()) animals.push_back(art);
    }
    return animals;
}

engine::Task TargetIcon::ShowGoal() {
    // One frame: the builder reads the level before the display needs its goal kind.
    co_await engine::nextFrame();
    auto* image = getComponent<engine::Image>();
    if (!image) co_return;
    const TargetType goal = LevelData::GetTarget();
    const std::vector<std::string> animals = goal == TargetType::RescuePets ? animalsOfLevel() : std::vector<std::string>{};
    if (animals.empty()) {
        image->setArt(artFor(targets, goal));
        co_return;
    }
    // With three animals i runs 0, 1, 2, 0; a single one is set once and the coroutine ends.
    for (std::size_t i = 0;; i = (i + 1) % animals.size()) {
        image->setArt(animals[i]);
        if (animals.size() == 1) co_return;
        co_await engine::seconds(kAnimalSeconds);
    }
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
    // Height is the divisor below, so a zero screen leaves the marker where it was.
    if (screen.y <= 0) return;
    const engine::Camera& cam = world().engine().camera();
    const engine::Rect px = r->screenRect();
    // With half-height 5 and a 1000-pixel screen this is 0.01. Screen y grows downward, so an icon
    // centred at pixel 200 lies (500 - 200) * 0.01 = 3 units above the camera's centre.
    const float unitsPerPixel = 2 * cam.halfHeight / screen.y;
    const float x = cam.center.x + (px.x + px.w / 2 - screen.x / 2) * unitsPerPixel;
    const float y = cam.center.y + (screen.y / 2 - (px.y + px.h / 2)) * unitsPerPixel;
    marker_->setPosition({x, y, 0});
}

}  // namespace field
