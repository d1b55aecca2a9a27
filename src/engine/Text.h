#pragma once
// A label in the user interface: UTF-8 text laid out in its object's rectangle (vertically
// centred; lines split at '\n' and, when wrapping, at spaces), in a font size of reference units.
// An outline or a drop shadow (a dark copy drawn first) keeps it legible on busy art. Text lets
// the pointer through by default.

#include <string>
#include <utility>
#include <vector>

#include "engine/Canvas.h"

namespace engine {

class Text : public UiElement {
public:
    enum class Effect { None, Shadow, Outline };

    Text() { raycastTarget_ = false; }
    explicit Text(std::string text, float fontSize = 48, Color color = kWhite)
        : text_(std::move(text)), size_(fontSize) {
        raycastTarget_ = false;
        color_ = color;
    }

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    // Reference units (a 1080-wide canvas: 48 reads well on a phone).
    float fontSize() const { return size_; }
    void setFontSize(float size) { size_ = size; }
    TextAlign alignment() const { return align_; }
    void setAlignment(TextAlign align) { align_ = align; }
    bool bold() const { return bold_; }
    void setBold(bool on) { bold_ = on; }
    bool wrap() const { return wrap_; }
    void setWrap(bool on) { wrap_ = on; }
    float lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(float factor) { lineSpacing_ = factor; }

    Effect effect() const { return effect_; }
    // `distance` in reference units.
    void setEffect(Effect effect, Color color = Color{0, 0, 0, 0.7f}, float distance = 3) {
        effect_ = effect;
        effectColor_ = color;
        effectDistance_ = distance;
    }
    // Shorthand for the outline switch the game flips on warnings.
    bool outline() const { return effect_ == Effect::Outline; }
    void setOutline(bool on) { effect_ = on ? Effect::Outline : Effect::None; }
    Color effectColor() const { return effectColor_; }
    float effectDistance() const { return effectDistance_; }

    // The lines as they would be drawn at `fontPixels` in a box `width` pixels wide.
    std::vector<std::string> layoutLines(Graphics& g, float fontPixels, float width) const;

    void draw(Graphics& g, const UiDrawState& state) override;

private:
    std::string text_;
    float size_ = 48;
    TextAlign align_ = TextAlign::Center;
    bool bold_ = false;
    bool wrap_ = false;
    float lineSpacing_ = 1.15f;
    Effect effect_ = Effect::None;
    Color effectColor_{0, 0, 0, 0.7f};
    float effectDistance_ = 3;
};

}  // namespace engine
