/*
 * Splits a label into lines and draws them as one vertically centred block. The font size in
 * pixels is worked out first, because layoutLines measures words at that size against the
 * rectangle's width in pixels.
 */
#include "engine/Text.h"

#include <cmath>

namespace engine {

std::vector<std::string> Text::layoutLines(Graphics& g, float fontPixels, float width) const {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The <= lets a final '\n' produce a last empty line: "a\n" gives "a" and "". An empty text
    // gives one empty line.
    while (start <= text_.size()) {
        const std::size_t nl = text_.find('\n', start);
        const std::string para = text_.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!wrap_ || width <= 0) {
            lines.push_back(para);
        } else {
            // Greedy: as many words as fit; a single word too long for the box stays alone.
            std::string line;
            std::size_t i = 0;
            while (i <= para.size()) {
                std::size_t sp = para.find(' ', i);
                if (sp == std::string::npos) sp = para.size();
                const std::string word = para.substr(i, sp - i);
                const std::string candidate = line.empty() ? word : line + " " + word;
                // If five characters fit, "aa bb cc" breaks before "cc": "aa bb" is pushed and
                // "cc" starts the next line. Testing line.empty() first keeps an overlong first
                // word from pushing an empty line.
                if (!line.empty() && g.measureText(candidate, fontPixels, bold_).x > width) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                i = sp + 1;
            }
            lines.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

void Text::draw(Graphics& g, const UiDrawState& state) {
    if (text_.empty()) return;
    // A mirrored object has a negative scale, so the absolute value gives the size.
    const float px = size_ * state.pixelsPerUnit * std::abs(state.scale.y);
    if (px < 2) return;
    const Color c = multiply(color_, state.tint);
    if (c.a <= 0) return;
    const Rect& r = state.rect;
    const std::vector<std::string> lines = layoutLines(g, px, r.w);
    const float lineH = px * lineSpacing_;
    // Two lines of 30 in a rectangle 100 high start 20 below its top. A block taller than the
    // rectangle sticks out equally above and below.
    const float top = r.y + (r.h - lineH * static_cast<float>(lines.size())) * 0.5f;

    const float d = effectDistance_ * state.pixelsPerUnit * std::abs(state.scale.y);
    const Color shade = effectColor_.withAlpha(effectColor_.a * c.a);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A skipped line still takes up its height, since positions come from i.
        if (lines[i].empty()) continue;
        const Rect line{r.x, top + lineH * static_cast<float>(i), r.w, lineH};
        if (effect_ == Effect::None)
            g.text(lines[i], line, px, c, align_, bold_);
        else
            g.textWithEffect(lines[i], line, px, c,
                             effect_ == Effect::Outline ? Graphics::TextEffect::Outline : Graphics::TextEffect::Shadow,
                             shade, d, align_, bold_);
    }
}

}  // namespace engine
