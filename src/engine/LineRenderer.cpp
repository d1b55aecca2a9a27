/*
 * Draws a path of points as a solid stroke or, once dot art is set, as a row of sprites. A new
 * path only marks the dots stale; update() advances the scroll offset, and draw() fetches the dots
 * through dots(), which places them again if needed. Fades and sizes are worked out at draw time,
 * so changing them needs no new placement.
 */
#include "engine/LineRenderer.h"

#include <cmath>

#include "engine/Engine.h"

namespace engine {

void LineRenderer::setPositions(std::vector<Vec2> points) {
    points_ = std::move(points);
    dotsPlaced_ = false;
}

float LineRenderer::length() const {
    float total = 0;
    for (std::size_t i = 1; i < points_.size(); ++i) total += distance(points_[i - 1], points_[i]);
    return total;
}

void LineRenderer::setScrollOffset(float offset) {
    // fmod keeps the sign of the offset, so a negative one is lifted by one spacing: -0.1 with
    // spacing 0.3 becomes 0.2.
    scrollOffset_ = dotSpacing_ > 0 ? std::fmod(offset, dotSpacing_) : 0;
    if (scrollOffset_ < 0) scrollOffset_ += dotSpacing_;
}

void LineRenderer::update() {
    if (scrollSpeed_ != 0 && dotSpacing_ > 0) setScrollOffset(scrollOffset_ + scrollSpeed_ * world().engine().deltaTime());
}

void LineRenderer::placeDots(const std::vector<Vec2>& path, float spacing, float offset, std::vector<Dot>& out) {
    out.clear();
    if (path.size() < 2 || spacing <= 0) return;
    float total = 0;
    for (std::size_t i = 1; i < path.size(); ++i) total += distance(path[i - 1], path[i]);
    if (total <= 0) return;
    // Walk the segments once; `next` is the path distance of the next dot.
    float next = offset < 0 ? 0 : offset;
    float segmentStart = 0;
    for (std::size_t i = 1; i < path.size(); ++i) {
        const Vec2 a = path[i - 1], b = path[i];
        const float len = distance(a, b);
        // `next` carries over corners, so spacing stays even along the path: lengths 1 and 1,
        // spacing 0.5, offset 0.25 give 0.25, 0.75, 1.25, 1.75. Zero-length segments are skipped,
        // as t would divide by zero.
        while (len > 0 && next <= segmentStart + len) {
            const float t = (next - segmentStart) / len;
            out.push_back({a + (b - a) * t, next / total, next});
            next += spacing;
        }
        segmentStart += len;
    }
}

const std::vector<LineRenderer::Dot>& LineRenderer::dots() {
    // The spacing and offset setters leave dotsPlaced_ alone, so both are compared by value here.
    if (!dotsPlaced_ || placedSpacing_ != dotSpacing_ || placedOffset_ != scrollOffset_) {
        placeDots(points_, dotSpacing_, scrollOffset_, dots_);
        dotsPlaced_ = true;
        placedSpacing_ = dotSpacing_;
        placedOffset_ = scrollOffset_;
    }
    return dots_;
}

void LineRenderer::draw(Graphics& g) {
    if (points_.size() < 2) return;
    if (dotArt_.empty()) {
        if (width_ <= 0 || color_.a <= 0) return;
        if (ribbon_) g.ribbon(points_, width_, color_);
        else g.line(points_, width_, color_);
        return;
    }
    for (const Dot& d : dots()) {
        float alpha = color_.a * lerp(1.0f, endAlpha_, d.along);
        // dots() is empty unless the spacing is positive, so this never divides by zero.
        if (scrollSpeed_ != 0) alpha *= clamp01(d.distance / dotSpacing_);
        const float size = dotSize_ * lerp(1.0f, endDotScale_, d.along);
        if (!dotGlowArt_.empty()) {
            const float glow = size * dotGlowScale_;
            g.sprite(dotGlowArt_, d.position, {glow, glow}, 0, color_.withAlpha(alpha * 0.8f), false, SizeHint::Changing);
        }
        g.sprite(dotArt_, d.position, {size, size}, 0, color_.withAlpha(alpha), false, SizeHint::Changing);
    }
}

}  // namespace engine
