#pragma once
// One level button of the map, a world object named "Level" followed by its number: its face
// (open or locked), its best stars (three separate stars, or one of four solid pictures), its lock,
// and its point on the path. A click on it (pointer pressed and released on it without dragging
// the map, or press() from the scripted driver) chooses the level.

#include <string>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Pressable.h"

namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine

namespace map {

enum class StarsType;

class MapLevel : public engine::Pressable {
public:
    engine::Vec3 _originalScale{1, 1, 1};
    bool _isScaled = false;
    float OverScale = 1.05f;
    float ClickScale = 0.95f;
    int Number = 0;
    bool IsLocked = false;
    engine::Handle<engine::GameObject> Lock;
    engine::Handle<engine::GameObject> PathPivot;
    std::string SceneName;
    int StarsCount = 0;
    engine::Handle<engine::GameObject> StarsHoster, Star1, Star2, Star3;
    engine::Handle<engine::GameObject> SolidStarsHoster, SolidStars0, SolidStars1, SolidStars2, SolidStars3;

    // The face and its art while open and while locked.
    engine::Handle<engine::SpriteRenderer> Face;
    std::string OpenArt, LockedArt;
    // The radius (world units, before scale) that takes the pointer.
    float HitRadius = 0.5f;

    void UpdateState(int starsCount, bool isLocked);
    void UpdateStars(int n);
    void UpdateStarsType(StarsType t);

    // Pressable: the scripted driver's click.
    void press() override;
    // The keyboard's focus: open levels take it, the character's level first; the map scrolls to
    // the focused one.
    std::optional<engine::Rect> focusRect() const override;
    bool inWorld() const override { return true; }
    int focusPriority() const override;
    void onFocused() override;
    bool contains(engine::Vec2 world) const;

protected:
    void awake() override;
    void update() override;
    void onDisable() override;

private:
    void scaleTo(float factor);
    void restoreScale();
    void click();

    bool pressed_ = false;
    bool hovered_ = false;
};

}  // namespace map
