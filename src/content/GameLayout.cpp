#include "content/GameLayout.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/LineRenderer.h"
#include "engine/UiRect.h"
#include "engine/World.h"

namespace content {

using engine::Vec2;

namespace {

constexpr Vec2 kReference{1080, 1920};
// The side panels' tops, under the canvas's top edge, and the right panel's height (goal and pause).
constexpr float kPanelTop = 60;
constexpr float kLeftPanelHeight = 540;
constexpr float kRightPanelHeight = 400;
// Room kept between a side panel and the screen's edge before the layout counts as wide.
constexpr float kEdgeMargin = 24;
// The pause button: its portrait place left of the band's right end, and its size.
constexpr float kPauseFromRight = 318;
constexpr float kPauseTop = 66;
constexpr float kPauseSize = 96;
constexpr float kWidePauseScale = 1.25f;

}  // namespace

GameLayout gameLayout(Vec2 screen, float canvasScale, const engine::Camera& camera) {
    GameLayout l;
    if (screen.x <= 0 || screen.y <= 0 || canvasScale <= 0 || camera.halfHeight <= 0) return l;
    l.canvas = screen / canvasScale;
    const float pixelsPerWorld = screen.y / (2 * camera.halfHeight);
    l.unitsPerWorld = pixelsPerWorld / canvasScale;
    l.fieldHalfWidth = GameLayout::kFieldHalfWidthWorld * l.unitsPerWorld;
    l.wide = l.canvas.x / 2 >= l.fieldHalfWidth + GameLayout::kPanelGap + GameLayout::kPanelWidth + kEdgeMargin;
    return l;
}

std::optional<GameLayout> currentGameLayout() {
    if (!engine::Canvas::graphics()) return std::nullopt;
    const Vec2 screen = engine::Canvas::screenSize();
    const float scale = engine::Canvas::scaleFor(screen, kReference, engine::Canvas::ScaleMode::Fit, 0.5f);
    return gameLayout(screen, scale, engine::engine().camera());
}

void HudLayout::add(engine::UiRect* element, Vec2 anchor, Vec2 size, Vec2 offset) {
    Element e;
    e.rect = element;
    // anchored() puts the pivot on the anchor, so the portrait place reads back the same way.
    e.portrait = {element->anchorMin(), element->sizeDelta(), element->anchoredPosition()};
    e.wide = {anchor, size, offset};
    elements_.push_back(e);
}

void HudLayout::addToBand(engine::UiRect* element, Vec2 anchor, Vec2 size, Vec2 offset) {
    add(element, anchor, size, offset);
    elements_.back().inBand = true;
}

void HudLayout::start() {
    if (engine::GameObject* pause = world().find("Pause")) pause_ = pause->getComponent<engine::UiRect>();
    update();
}

void HudLayout::update() {
    std::optional<GameLayout> layout = currentGameLayout();
    if (!layout) {
        // No screen to measure: the built portrait layout stands.
        return;
    }
    if (appliedWide_ == layout->wide && appliedCanvas_ == layout->canvas) return;
    apply(*layout);
}

void HudLayout::apply(const GameLayout& l) {
    appliedWide_ = l.wide;
    appliedCanvas_ = l.canvas;
    // The top display never spreads wider than the field below it.
    const float contentWidth = std::min(l.canvas.x, 2 * l.fieldHalfWidth);
    const auto topCentre = [](engine::UiRect& r, Vec2 size, Vec2 at) {
        r.setAnchors({0.5f, 1}, {0.5f, 1}).setPivot({0.5f, 1}).setSizeDelta(size).setAnchoredPosition(at);
    };
    if (engine::UiRect* b = band.get()) {
        if (l.wide)
            topCentre(*b, {2 * l.fieldHalfWidth, GameLayout::kBandHeight}, {0, 0});
        else
            b->topBand(GameLayout::kBandHeight);
        // Over the field alone the band is a header like the map's; across a phone's width a
        // plain colour.
        if (auto* image = b->gameObject().getComponent<engine::Image>()) {
            if (bandColor_.a == 0) bandColor_ = image->color();
            image->setArt(l.wide ? "map/header_bar" : "");
            image->setColor(l.wide ? engine::kWhite : bandColor_);
        }
    }
    const struct {
        engine::UiRect* rect;
        int side;
        float height;
    } containers[] = {{left.get(), -1, kLeftPanelHeight}, {right.get(), 1, kRightPanelHeight}};
    for (const auto& c : containers) {
        if (!c.rect) continue;
        if (l.wide)
            topCentre(*c.rect, {GameLayout::kPanelWidth, c.height}, {l.panelCentreX(c.side), -kPanelTop});
        else
            topCentre(*c.rect, {contentWidth, GameLayout::kBandHeight}, {0, 0});
        if (auto* background = c.rect->gameObject().getComponent<engine::Image>()) background->setEnabled(l.wide);
    }
    for (Element& e : elements_) {
        engine::UiRect* r = e.rect.get();
        if (!r) continue;
        const Place& p = l.wide ? e.wide : e.portrait;
        // The band's top centre seen from the left panel's top centre.
        const Vec2 shift = l.wide && e.inBand ? Vec2{-l.panelCentreX(-1), kPanelTop} : Vec2{};
        r->anchored(p.anchor, p.size, p.offset + shift);
    }
    if (engine::UiRect* p = pause_.get()) {
        if (l.wide)
            topCentre(*p, {kPauseSize, kPauseSize}, {l.panelCentreX(1), -kPanelTop - 230});
        else
            p->setAnchors({0.5f, 1}, {0.5f, 1})
                .setPivot({1, 1})
                .setSizeDelta({kPauseSize, kPauseSize})
                .setAnchoredPosition({contentWidth / 2 - kPauseFromRight, -kPauseTop});
        const float s = l.wide ? kWidePauseScale : 1.0f;
        p->gameObject().setLocalScale({s, s, 1});
    }
    // The header over a wide layout's field has its own gold trim; under a portrait band the
    // edge runs across the whole screen.
    if (engine::LineRenderer* line = edgeLine.get()) {
        line->setEnabled(!l.wide);
        const float y = line->gameObject().position().y;
        const float half = std::max(8.0f, l.canvas.x / 2 / l.unitsPerWorld + 0.5f);
        line->setPositions({{-half, y}, {half, y}});
    }
}

}  // namespace content
