/*
 * Draws a level button's state and turns pointer input into a level choice. LevelsMap pushes stars
 * and lock in through UpdateState; update() follows a press from start to release and calls
 * click(), which passes the number back to LevelsMap. The keyboard's focus uses the same hit
 * circle as the pointer, and the camera's drag distance decides whether a release counts as a
 * click.
 */
#include "map/MapLevel.h"

#include <algorithm>
#include <cmath>

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/SpriteRenderer.h"
#include "map/LevelsMap.h"
#include "map/MapCamera.h"

namespace map {

namespace {
void show(const engine::Handle<engine::GameObject>& o, bool on) {
    if (engine::GameObject* g = o.get()) g->setActive(on);
}
}  // namespace

void MapLevel::awake() { _originalScale = gameObject().localScale(); }

void MapLevel::UpdateState(int starsCount, bool isLocked) {
    StarsCount = starsCount;
    // A locked button shows no stars, though StarsCount keeps the stored number.
    UpdateStars(isLocked ? 0 : starsCount);
    IsLocked = isLocked;
    show(Lock, isLocked);
    if (engine::SpriteRenderer* face = Face.get()) {
        const std::string& art = isLocked ? LockedArt : OpenArt;
        // An empty art name leaves the face as it is.
        if (!art.empty()) face->setArt(art);
    }
}

// Sets both star styles at once; UpdateStarsType picks the visible one. For n = 2, Star1 and Star2
// are on, and of the solid pictures just SolidStars2.
void MapLevel::UpdateStars(int n) {
    show(Star1, n > 0);
    show(Star2, n > 1);
    show(Star3, n > 2);
    show(SolidStars0, n == 0);
    show(SolidStars1, n == 1);
    show(SolidStars2, n == 2);
    show(SolidStars3, n == 3);
}

void MapLevel::UpdateStarsType(StarsType t) {
    show(StarsHoster, t == StarsType::Separated);
    show(SolidStarsHoster, t == StarsType::Solid);
}

bool MapLevel::contains(engine::Vec2 p) const {
    const engine::Vec3 s = gameObject().lossyScale();
    // The larger axis counts: radius 0.5 at scale (1, 2) gives a circle of radius 1.
    const float r = HitRadius * std::max(std::abs(s.x), std::abs(s.y));
    return (p - gameObject().position().xy()).lengthSquared() <= r * r;
}

void MapLevel::scaleTo(float factor) {
    gameObject().setLocalScale(_originalScale * factor);
    _isScaled = true;
}

void MapLevel::restoreScale() {
    if (!_isScaled) return;
    gameObject().setLocalScale(_originalScale);
    _isScaled = false;
}

// Skips the pointer, drag and IsClickEnabled checks made in update().
void MapLevel::press() { click(); }

std::optional<engine::Rect> MapLevel::focusRect() const {
    engine::Graphics* g = engine::Canvas::graphics();
    if (IsLocked || !g) return std::nullopt;
    const engine::Vec3 s = gameObject().lossyScale();
    const float r = HitRadius * std::max(std::abs(s.x), std::abs(s.y));
    const engine::Vec2 centre = gameObject().position().xy();
    // World y points up, so (-r, r) is the upper left corner and (r, -r) the lower right.
    const engine::Vec2 a = g->worldToScreen(centre + engine::Vec2{-r, r});
    const engine::Vec2 b = g->worldToScreen(centre + engine::Vec2{r, -r});
    return engine::Rect{a.x, a.y, b.x - a.x, b.y - a.y};
}

int MapLevel::focusPriority() const {
    const LevelsMap* map = LevelsMap::_instance();
    return map && map->HomeLevel() == this ? 1 : 0;
}

void MapLevel::onFocused() {
    if (MapCamera* camera = MapCamera::Instance()) camera->SetPosition(gameObject().position().xy());
}

void MapLevel::click() {
    restoreScale();
    LevelsMap::OnLevelSelected(Number);
}

void MapLevel::update() {
    if (!LevelsMap::GetIsClickEnabled()) return;
    const engine::Input& in = world().engine().input();
    // The interface test walks the canvases: only asked when the pointer is on this button.
    const bool over = contains(in.pointerPosition()) && !in.isPointerOverInterface();
    if (in.pointerPressedThisFrame()) {
        pressed_ = over;
        if (over) scaleTo(ClickScale);
    } else if (in.pointerReleasedThisFrame()) {
        const bool wasPressed = pressed_;
        pressed_ = false;
        restoreScale();
        const MapCamera* camera = MapCamera::Instance();
        // A click needs the press to have begun here, the release to be here too, and no map drag
        // in between.
        if (wasPressed && over && !(camera && camera->wasDrag())) click();
    } else if (pressed_) {
        // A drag of the map carries the button away from the finger: no click then.
        if (const MapCamera* camera = MapCamera::Instance(); camera && camera->wasDrag()) {
            pressed_ = false;
            restoreScale();
        }
    } else if (!in.pointerHeld() && in.pointerSource() == engine::PointerSource::Mouse) {
        // Hover feedback for the mouse.
        if (over && !hovered_) scaleTo(OverScale);
        if (!over && hovered_) restoreScale();
        hovered_ = over;
    }
}

// A button disabled in mid-press gets no release, so its scale and flags are put back here.
void MapLevel::onDisable() {
    restoreScale();
    pressed_ = hovered_ = false;
}

}  // namespace map
