#pragma once
// How the game scene shares the screen. The field is a column of fixed world width in the middle
// (walls included); the camera fits its height. On a portrait screen the head-up display is a band
// across the top, its content kept within the field's width; on a screen with room beside the
// field (landscape windows) the display moves into two side panels: the level, the score bar and
// the moves on the left, the goal, the pause button and the lamps on the right.

#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Graphics.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {
struct Camera;
class GameObject;
class LineRenderer;
class UiRect;
}  // namespace engine

namespace content {

struct GameLayout {
    engine::Vec2 canvas;          // the canvas in reference units
    float unitsPerWorld = 1;      // canvas reference units per world unit
    float fieldHalfWidth = 0;     // reference units from the centre to the walls' outer edge
    bool wide = false;            // side panels instead of the top band

    // World x of the walls' outer edge.
    static constexpr float kFieldHalfWidthWorld = 4.04f;
    // World y of the field's top border as built (the field scrolls under it).
    static constexpr float kFieldTopWorld = 5.2f;
    static constexpr float kPanelWidth = 520;
    static constexpr float kPanelGap = 48;
    static constexpr float kBandHeight = 230;

    // Centre x of the left (-1) or right (+1) side panel, in reference units from the middle.
    float panelCentreX(int side) const { return static_cast<float>(side) * (fieldHalfWidth + kPanelGap + kPanelWidth / 2); }
    // The same in world units (the lamps are docked in the world).
    float panelCentreWorldX(int side) const { return panelCentreX(side) / unitsPerWorld; }
};

// The layout for a screen of `screen` pixels, a canvas of `canvasScale` pixels per reference unit
// and the camera in use.
GameLayout gameLayout(engine::Vec2 screen, float canvasScale, const engine::Camera& camera);
// The layout of the running game scene's head-up canvas, when it exists.
std::optional<GameLayout> currentGameLayout();

// Lays the head-up display out for the current screen whenever the screen's shape changes.
class HudLayout final : public engine::Component {
public:
    // The band behind the top display (narrowed to the field in wide layouts) and the two
    // containers of the display's elements; their own images are the side panels' backgrounds,
    // shown in wide layouts only.
    engine::Handle<engine::UiRect> band, left, right;
    engine::Handle<engine::LineRenderer> edgeLine;  // the gold edge under the band

    // An element of a container: its portrait place is the one it has now; `wide` is its place
    // (anchor = pivot, size, offset) inside its side panel.
    void add(engine::UiRect* element, engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 offset);
    // An element of the left container that a wide layout puts in the band over the field
    // (`offset` from the band's top centre).
    void addToBand(engine::UiRect* element, engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 offset);

protected:
    void start() override;
    void update() override;

private:
    struct Place {
        engine::Vec2 anchor, size, offset;
    };
    struct Element {
        engine::Handle<engine::UiRect> rect;
        Place portrait, wide;
        bool inBand = false;
    };
    void apply(const GameLayout& layout);
    std::vector<Element> elements_;
    engine::Handle<engine::UiRect> pause_;
    engine::Color bandColor_{0, 0, 0, 0};  // the band's built colour, read on the first layout
    std::optional<bool> appliedWide_;
    engine::Vec2 appliedCanvas_{};
};

}  // namespace content
