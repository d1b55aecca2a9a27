#include "engine/FramePresenter.h"

#include <algorithm>
#include <unordered_map>

#include "engine/Drawable.h"

namespace engine {

namespace {

struct Box {
    int x0, y0, x1, y1;
    long long area() const { return static_cast<long long>(x1 - x0) * (y1 - y0); }
    Box joined(const Box& o) const {
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
};

// Counts of each key in a frame; a piece counts as unchanged while the other frame still has an
// unmatched piece of the same key.
std::unordered_map<std::uint64_t, int> keyCounts(const std::vector<FramePiece>& pieces) {
    std::unordered_map<std::uint64_t, int> counts;
    counts.reserve(pieces.size() * 2);
    for (const FramePiece& p : pieces) ++counts[p.key];
    return counts;
}

// Adds the boxes of the pieces the other frame lacks; `kept` gets the keys of the others, in order.
void addUnmatched(const std::vector<FramePiece>& pieces, std::unordered_map<std::uint64_t, int> others,
                  const Box& screen, std::vector<Box>& boxes, std::vector<std::uint64_t>& kept) {
    for (const FramePiece& p : pieces) {
        auto it = others.find(p.key);
        if (it != others.end() && it->second > 0) {
            --it->second;
            kept.push_back(p.key);
            continue;
        }
        Box b{std::max(p.x0, screen.x0), std::max(p.y0, screen.y0), std::min(p.x1, screen.x1), std::min(p.y1, screen.y1)};
        if (b.x1 > b.x0 && b.y1 > b.y0) boxes.push_back(b);
    }
}

// Merges boxes while two of them overlap or lie so close that one box costs little more than
// both, then while there are more than `maxBoxes`, the pair that wastes the least area.
void merge(std::vector<Box>& boxes, std::size_t maxBoxes) {
    constexpr int kNear = 16;  // pixels: drawing a little more beats one more pass over the list
    bool merged = true;
    while (merged && boxes.size() > 1) {
        merged = false;
        for (std::size_t i = 0; i < boxes.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < boxes.size() && !merged; ++j) {
                const Box& a = boxes[i];
                const Box& b = boxes[j];
                if (a.x0 - kNear < b.x1 && b.x0 - kNear < a.x1 && a.y0 - kNear < b.y1 && b.y0 - kNear < a.y1) {
                    boxes[i] = a.joined(b);
                    boxes.erase(boxes.begin() + static_cast<long>(j));
                    merged = true;
                }
            }
    }
    while (boxes.size() > maxBoxes) {
        std::size_t bi = 0, bj = 1;
        long long best = -1;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const long long waste = boxes[i].joined(boxes[j]).area() - boxes[i].area() - boxes[j].area();
                if (best < 0 || waste < best) {
                    best = waste;
                    bi = i;
                    bj = j;
                }
            }
        boxes[bi] = boxes[bi].joined(boxes[bj]);
        boxes.erase(boxes.begin() + static_cast<long>(bj));
    }
}

}  // namespace

std::vector<PixelRect> changedRegions(const std::vector<FramePiece>& previous, const std::vector<FramePiece>& current,
                                      int width, int height, std::size_t maxRegions) {
    const Box screen{0, 0, width, height};
    std::vector<Box> boxes;
    std::vector<std::uint64_t> keptNow, keptBefore;
    addUnmatched(current, keyCounts(previous), screen, boxes, keptNow);
    addUnmatched(previous, keyCounts(current), screen, boxes, keptBefore);
    // Pieces in both frames but drawn in another order (one now over the other): rare enough to
    // redraw everything rather than work out where they overlap.
    if (keptNow != keptBefore) return {{0, 0, width, height}};
    merge(boxes, std::max<std::size_t>(1, maxRegions));
    std::vector<PixelRect> regions;
    for (const Box& b : boxes) regions.push_back({b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
    return regions;
}

FramePresenter::FramePresenter(Display& display, Graphics& graphics, DrawList& drawList)
    : display_(display), graphics_(graphics), drawList_(drawList) {}

void FramePresenter::record() {
    graphics_.beginRecording();
    drawList_.draw(graphics_);
    graphics_.endRecording();
}

bool FramePresenter::present() {
    lastPixels_ = 0;
    if (!display_.isOpen()) return false;
    display_.camera().screenPixelsTall = static_cast<float>(display_.height());
    record();
    const std::vector<FramePiece>& current = graphics_.recordedPieces();
    const bool whole = display_.takeWholeFrameRequest() || !havePrevious_;
    std::vector<PixelRect> parts;
    if (!whole) {
        parts = changedRegions(previous_, current, display_.width(), display_.height());
        if (parts.empty()) return false;
    }
    if (whole || !display_.keepsFrame()) {
        display_.render([this] { graphics_.replay(); });
        lastPixels_ = static_cast<long long>(display_.width()) * display_.height();
    } else {
        display_.renderParts(parts, [this](const PixelRect& part) {
            const Rect region{static_cast<float>(part.x), static_cast<float>(part.y), static_cast<float>(part.w),
                              static_cast<float>(part.h)};
            graphics_.replay(&region);
        });
        for (const PixelRect& p : parts) lastPixels_ += static_cast<long long>(p.w) * p.h;
    }
    previous_ = current;
    havePrevious_ = true;
    return true;
}

void FramePresenter::presentWhole() {
    if (!display_.isOpen()) return;
    record();
    display_.render([this] { graphics_.replay(); });
    previous_ = graphics_.recordedPieces();
    havePrevious_ = true;
}

}  // namespace engine
