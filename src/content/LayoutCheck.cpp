/*
 * Finds display elements and sprites of the running scene by name and turns each into a pixel
 * rectangle on screen. Those rectangles are then compared with the screen's edges, with each other
 * and, in the game scene, with the playing field. The snapshot callback picks the report by scene
 * name and builds it from scratch on each call, so no state is kept between calls. It also checks
 * first that there is a display and a screen height, because the helpers below use both unchecked.
 */
#include "content/LayoutCheck.h"

#include <algorithm>
#include <string>
#include <vector>

#include "content/GameLayout.h"
#include "engine/Canvas.h"
#include "engine/Display.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Snapshot.h"
#include "engine/SpriteRenderer.h"
#include "engine/UiRect.h"
#include "engine/World.h"

namespace content {

using engine::Rect;
using engine::Vec2;

namespace {

// Edges closer than this (pixels) count as touching, not overlapping or cut.
constexpr float kTolerance = 1.0f;

struct Shown {
    std::string name;
    Rect rect;
    bool overField;  // allowed over the field (the lamps and the launcher parts belong to it)
    bool inWorld = false;  // a sprite of the field: sprites may overlap each other
};

// The far edges are found first and the near ones subtracted, since a Rect holds a size: x 10, w
// 20 and x 25, w 30 give x 10, w 45.
Rect unite(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

// Both axes must cross by more than the tolerance. A box ending at x 100 does not overlap one
// starting at 99, but does overlap one starting at 98 if their heights cross too.
bool overlap(const Rect& a, const Rect& b) {
    return a.x + a.w > b.x + kTolerance && b.x + b.w > a.x + kTolerance && a.y + a.h > b.y + kTolerance &&
           b.y + b.h > a.y + kTolerance;
}

// On a screen 800 wide, a right edge at 801 still counts as whole and one at 801.5 as cut.
bool inside(const Rect& r, Vec2 screen) {
    return r.x >= -kTolerance && r.y >= -kTolerance && r.x + r.w <= screen.x + kTolerance &&
           r.y + r.h <= screen.y + kTolerance;
}

const engine::Display* display() {
    engine::Graphics* g = engine::Canvas::graphics();
    return g ? &g->display() : nullptr;
}

// World y grows upwards and screen y downwards, so the world's top-left and bottom-right corners
// are the ones converted; other corners would give a negative width or height. Needs a display,
// which the callback makes sure of.
Rect worldRect(Vec2 centre, Vec2 size) {
    const engine::Display* d = display();
    const Vec2 a = d->worldToScreen(centre + Vec2{-size.x / 2, size.y / 2});
    const Vec2 b = d->worldToScreen(centre + Vec2{size.x / 2, -size.y / 2});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

// An element that is missing, inactive or without a UiRect is left out, so it can't show up as cut
// or overlapping.
void addUi(std::vector<Shown>& out, engine::World& world, const char* name, bool overField = false) {
    const engine::GameObject* o = world.find(name);
    if (!o || !o->activeInHierarchy()) return;
    if (const auto* r = o->getComponent<engine::UiRect>()) out.push_back({name, r->screenRect(), overField});
}

// Goes through all objects instead of using find, because several can share a name and each needs
// its own entry.
void addSprites(std::vector<Shown>& out, engine::World& world, const char* name) {
    int n = 0;
    for (const auto& owned : world.objects()) {
        const engine::GameObject* o = owned.get();
        if (o->name() != name || !o->activeInHierarchy() || o->isDestroyed()) continue;
        const auto* s = o->getComponent<engine::SpriteRenderer>();
        if (!s) continue;
        // The first match keeps the bare name and later ones get a number from 2 on: "Pot",
        // "Pot2", "Pot3".
        const std::string label = n++ == 0 ? std::string(name) : std::string(name) + std::to_string(n);
        out.push_back({label, worldRect(o->position().xy(), s->size()), true, true});
    }
}

// The view in world units: its bottom-left and top-right corners.
std::pair<Vec2, Vec2> viewCorners(const engine::World& world) {
    const engine::Camera& c = world.engine().camera();
    const Vec2 screen = engine::Canvas::screenSize();
    // The camera fixes the height and the screen's shape gives the width: a half height of 5 on a
    // 1600 x 800 screen makes a half width of 10.
    const float halfWidth = c.halfHeight * screen.x / screen.y;
    return {c.center - Vec2{halfWidth, c.halfHeight}, c.center + Vec2{halfWidth, c.halfHeight}};
}

// Whether a sprite reaches past the given edges of the view (world units, small tolerance).
bool reaches(const engine::GameObject* o, float left, float right, float bottom, float top) {
    // A missing object or one without a sprite reaches nothing, so the callers list it as
    // uncovered.
    const auto* s = o ? o->getComponent<engine::SpriteRenderer>() : nullptr;
    if (!s) return false;
    const Vec2 p = o->position().xy(), half = s->size() / 2;
    constexpr float e = 0.02f;
    return p.x - half.x <= left + e && p.x + half.x >= right - e && p.y - half.y <= bottom + e && p.y + half.y >= top - e;
}

engine::Json gameLayoutReport(engine::World& world) {
    std::vector<Shown> shown;
    for (const char* name : {"LevelBox", "ProgressBar", "ScoreBox", "MovesBadge", "TargetBox", "Pause"})
        addUi(shown, world, name);
    // The moves caption hangs under the badge's circle: the two are one element.
    std::vector<Shown> caption;
    // Collected apart from the other elements, so that the caption is never compared with its own
    // badge. Without a shown badge it is dropped.
    addUi(caption, world, "MovesCaption");
    for (Shown& s : shown)
        if (s.name == "MovesBadge" && !caption.empty()) s.rect = unite(s.rect, caption.front().rect);
    addUi(shown, world, "Lamps", true);
    for (const char* name : {"Launcher", "Pot", "Character"}) addSprites(shown, world, name);

    const Vec2 screen = engine::Canvas::screenSize();
    // The field: between the walls' outer edges, from the top border down.
    const float wallEdge = GameLayout::kFieldHalfWidthWorld;
    const auto [low, high] = viewCorners(world);
    const float fieldTop = GameLayout::kFieldTopWorld;
    // The centre lies midway between the field's top and the view's bottom: with a top of 4 and a
    // bottom of -6 it is -1, and the height is 10.
    const Rect field = worldRect({0, (fieldTop + low.y) / 2}, {2 * wallEdge, fieldTop - low.y});

    engine::Json clipped = engine::Json::array(), overlaps = engine::Json::array(), uncovered = engine::Json::array();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (!inside(shown[i].rect, screen)) clipped.push_back(shown[i].name);
        if (!shown[i].overField && overlap(shown[i].rect, field)) overlaps.push_back(shown[i].name + "/Field");
        // Starting at i + 1 gives each pair once, named in the order the elements were added, and
        // never pairs an element with itself.
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            if (!(shown[i].inWorld && shown[j].inWorld) && overlap(shown[i].rect, shown[j].rect))
                overlaps.push_back(shown[i].name + "/" + shown[j].name);
    }
    if (!reaches(world.find("Background"), low.x, high.x, low.y, high.y)) uncovered.push_back("Background");
    for (const char* wall : {"LeftWall", "RightWall"}) {
        const engine::GameObject* o = world.find(wall);
        const engine::GameObject* art = o ? o->findChild("Art") : nullptr;
        // Passed as both the left and the right edge, so across the width the art need only cover
        // the wall's own x; the test that matters is the height.
        const float x = o ? o->position().x : 0;
        // The wall's art runs from the field's top border down past the view's bottom.
        if (!reaches(art, x, x, low.y, fieldTop - 0.05f)) uncovered.push_back(wall);
    }
    const std::optional<GameLayout> layout = currentGameLayout();
    engine::Json j;
    j["wide"] = layout && layout->wide;
    j["clipped"] = clipped;
    j["overlaps"] = overlaps;
    j["uncovered"] = uncovered;
    return j;
}

// The map has no field or walls to check. `uncovered` is still written, as an empty list, so that
// readers find the same three lists in both scenes.
engine::Json mapLayoutReport(engine::World& world) {
    std::vector<Shown> shown;
    for (const char* name : {"LivesPill", "GemsPill", "ShowSettings", "MyLevels"}) addUi(shown, world, name);
    const Vec2 screen = engine::Canvas::screenSize();
    engine::Json clipped = engine::Json::array(), overlaps = engine::Json::array();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (!inside(shown[i].rect, screen)) clipped.push_back(shown[i].name);
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            if (overlap(shown[i].rect, shown[j].rect)) overlaps.push_back(shown[i].name + "/" + shown[j].name);
    }
    engine::Json j;
    j["clipped"] = clipped;
    j["overlaps"] = overlaps;
    j["uncovered"] = engine::Json::array();
    return j;
}

}  // namespace

void addLayoutSnapshotField(engine::Snapshot& snapshot, engine::World& world) {
    snapshot.setField("layout", [&world]() -> std::optional<engine::Json> {
        // viewCorners divides by the screen height and worldRect uses the display without a null
        // check, so neither report may run before this test.
        if (!display() || engine::Canvas::screenSize().y <= 0) return std::nullopt;
        if (world.sceneName() == "game") return gameLayoutReport(world);
        if (world.sceneName() == "map") return mapLayoutReport(world);
        return std::nullopt;
    });
}

}  // namespace content
