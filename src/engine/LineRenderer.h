#pragma once
// A polyline in world space, drawn solid (`width`, `color`) or, when `dotArt` is set, as a row of
// dots `dotSpacing` apart along the path (the aim line, which bounces off the walls). Dots can
// flow along the line (`scrollSpeed`, world units a second) and fade toward its end (`endAlpha`).

#include <string>
#include <vector>

#include "engine/Drawable.h"
#include "engine/Graphics.h"

namespace engine {

class LineRenderer : public Drawable {
public:
    void setPositions(std::vector<Vec2> points);
    const std::vector<Vec2>& positions() const { return points_; }
    std::size_t positionCount() const { return points_.size(); }
    float length() const;  // of the whole path, in world units

    float width() const { return width_; }
    void setWidth(float width) { width_ = width; }
    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }
    // Solid mode as one continuous band with round ends and soft edges (a road), rather than
    // separate straight pieces.
    bool ribbon() const { return ribbon_; }
    void setRibbon(bool on) { ribbon_ = on; }

    // Dotted mode: on while dotArt is not empty.
    const std::string& dotArt() const { return dotArt_; }
    void setDotArt(std::string art) { dotArt_ = std::move(art); }
    float dotSpacing() const { return dotSpacing_; }
    void setDotSpacing(float spacing) { dotSpacing_ = spacing; }
    float dotSize() const { return dotSize_; }
    void setDotSize(float size) { dotSize_ = size; }
    // Size of the last dot relative to the first (dots shrink toward the end when < 1).
    float endDotScale() const { return endDotScale_; }
    void setEndDotScale(float scale) { endDotScale_ = scale; }
    // A soft glow drawn under every dot (`glowScale` times the dot's size); off while empty.
    const std::string& dotGlowArt() const { return dotGlowArt_; }
    void setDotGlow(std::string art, float glowScale) {
        dotGlowArt_ = std::move(art);
        dotGlowScale_ = glowScale;
    }
    float scrollSpeed() const { return scrollSpeed_; }
    void setScrollSpeed(float unitsPerSecond) { scrollSpeed_ = unitsPerSecond; }
    // Distance of the first dot from the start of the path, in [0, dotSpacing).
    float scrollOffset() const { return scrollOffset_; }
    void setScrollOffset(float offset);
    // Alpha multiplier at the end of the path; alpha falls linearly from 1 at the start. While the
    // dots scroll, the first one also fades in over its first spacing, so dots never pop in.
    float endAlpha() const { return endAlpha_; }
    void setEndAlpha(float alpha) { endAlpha_ = alpha; }

    struct Dot {
        Vec2 position;
        float along;     // 0 at the start of the path, 1 at its end
        float distance;  // from the start of the path, world units
    };
    // Places dots every `spacing` units along `path`, the first at `offset` from its start.
    // Clears and refills `out` (no allocation once its capacity suffices).
    static void placeDots(const std::vector<Vec2>& path, float spacing, float offset, std::vector<Dot>& out);
    // The dots the next draw shows.
    const std::vector<Dot>& dots();

    void draw(Graphics& g) override;

protected:
    void update() override;

private:
    std::vector<Vec2> points_;
    float width_ = 0.05f;
    Color color_ = kWhite;
    bool ribbon_ = false;
    std::string dotArt_;
    float dotSpacing_ = 0.3f;
    float dotSize_ = 0.15f;
    float endDotScale_ = 1;
    std::string dotGlowArt_;
    float dotGlowScale_ = 2;
    float scrollSpeed_ = 0;
    float scrollOffset_ = 0;
    float endAlpha_ = 1;
    std::vector<Dot> dots_;  // placed again only when the path, the spacing or the offset changed
    bool dotsPlaced_ = false;
    float placedSpacing_ = 0, placedOffset_ = 0;
};

}  // namespace engine
