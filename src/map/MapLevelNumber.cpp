/*
 * Draws a level button's number, parsed once from the button's name in awake(), and leaves it out
 * while the button is locked.
 */
#include "map/MapLevelNumber.h"

#include <charconv>

#include "engine/GameObject.h"
#include "map/MapLevel.h"

namespace map {

// The whole rest must be digits, with an optional minus: "Level12a" stops at the "a" and gives 0,
// while a plain "12" gives 12.
int levelNumberFromName(const std::string& name) {
    std::string rest = name;
    if (rest.starts_with("Level")) rest = rest.substr(5);
    int n = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
    return ec == std::errc() && end == rest.data() + rest.size() ? n : 0;
}

void MapLevelNumber::awake() {
    const engine::GameObject* parent = gameObject().parent();
    const engine::GameObject* button = parent ? parent->parent() : nullptr;
    number_ = button ? levelNumberFromName(button->name()) : 0;
    text_ = std::to_string(number_);
}

const MapLevel* MapLevelNumber::level() {
    // An empty handle is looked up again on the next call.
    if (!level_) level_ = gameObject().getComponentInParent<MapLevel>();
    return level_.get();
}

void MapLevelNumber::draw(engine::Graphics& g) {
    // A locked button shows its lock instead.
    if (const MapLevel* button = level(); button && button->IsLocked) return;
    const engine::Vec3 s = gameObject().lossyScale();
    // At scale 1 and 100 pixels per unit, 0.42 gives px = 42, a box of 168 x 84 around the centre
    // and an outline of 3.36, which is kept to at least 1.
    const float px = FontSize * s.y * g.pixelsPerUnit();
    const engine::Vec2 c = g.worldToScreen(gameObject().position().xy());
    if (c.x + px * 2 < 0 || c.y + px < 0 || c.x - px * 2 > static_cast<float>(g.width()) ||
        c.y - px > static_cast<float>(g.height()))
        return;  // off the screen
    const engine::Rect box{c.x - px * 2, c.y - px, px * 4, px * 2};
    g.textWithEffect(text_, box, px, TextColor, engine::Graphics::TextEffect::Outline, OutlineColor,
                     std::max(1.0f, px * 0.08f), engine::TextAlign::Center, true);
}

}  // namespace map
