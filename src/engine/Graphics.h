#pragma once
// Drawing for the scene's drawables: sprites from the art folder (SVG rasterised at the size it is
// shown, cached per size), lines, filled shapes and text (cached per string, size and colour).
// World-space calls go through the display's camera; screen-space calls take pixels.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

class ArtCache;
class Display;
class Resources;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    static constexpr Color rgba(int r, int g, int b, int a = 255) {
        return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
                static_cast<float>(a) / 255.0f};
    }
    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr bool operator==(const Color&) const = default;
};

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kBlack{0, 0, 0, 1};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;  // pixels, y down
    constexpr bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    constexpr Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

enum class FillMethod { Horizontal, Vertical, Radial };
// Whether a picture is drawn at one size frame after frame (most sprites and widgets) or at a size
// that keeps changing (particles): steady sizes get textures of their exact size, changing ones
// share size buckets.
enum class SizeHint { Steady, Changing };
enum class TextAlign { Left, Center, Right };

// One recorded draw: its pixel bounds and a key of everything that decides its pixels. Two frames
// with the same pieces in the same order look the same.
struct FramePiece {
    std::uint64_t key = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    constexpr bool operator==(const FramePiece&) const = default;
};

class Graphics {
public:
    Graphics(Display& display, Resources& resources);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    Display& display() { return display_; }
    int width() const;
    int height() const;
    float pixelsPerUnit() const;
    Vec2 worldToScreen(Vec2 world) const;

    // A sprite centred at a world point, `size` world units wide and high, turned by `rotation`
    // degrees (counter-clockwise). `art` names a file under art/ without extension ("ball_red").
    void sprite(std::string_view art, Vec2 center, Vec2 size, float rotation = 0, Color tint = kWhite,
                bool flipX = false, SizeHint hint = SizeHint::Steady);
    // A sprite in screen pixels; `fill` < 1 shows only part of it (progress bars, lamps).
    void spriteScreen(std::string_view art, Rect rect, float rotation = 0, Color tint = kWhite, float fill = 1,
                      FillMethod method = FillMethod::Horizontal);
    // A soft round particle or any sprite, additive when `glow`.
    void spriteGlow(std::string_view art, Vec2 center, Vec2 size, float rotation, Color tint,
                    SizeHint hint = SizeHint::Changing);

    // A polyline in world units (the line renderer), `width` world units wide.
    void line(const std::vector<Vec2>& points, float width, Color color);
    // A polyline as one continuous band (joints mitred, so a curve has no gaps or overlaps), with
    // round ends and a one-pixel soft edge: a road drawn in a handful of triangles rather than as
    // many overlapping discs. Only the pieces on screen are sent to the renderer.
    void ribbon(const std::vector<Vec2>& points, float width, Color color);
    void rectScreen(Rect rect, Color color);
    void rectWorld(Vec2 center, Vec2 size, Color color);

    // Text laid out in a pixel rectangle, vertically centred.
    void text(std::string_view utf8, Rect rect, float fontPixels, Color color, TextAlign align = TextAlign::Center,
              bool bold = false);
    Vec2 measureText(std::string_view utf8, float fontPixels, bool bold = false);
    // Text with an outline (`outline` true) or a drop shadow `distance` pixels away, composed
    // once into one cached texture rather than drawn several times a frame.
    enum class TextEffect { Outline, Shadow };
    void textWithEffect(std::string_view utf8, Rect rect, float fontPixels, Color color, TextEffect effect,
                        Color effectColor, float distance, TextAlign align = TextAlign::Center, bool bold = false);

    // Limits drawing to a pixel rectangle (for the rest of the frame); the display clears it.
    void setClip(Rect rect);

    // Recording a frame: between beginRecording() and endRecording() draws are kept rather than
    // made; replay() then makes those that touch `region` (every one when null), clipped to it.
    // A frame recorded once can be replayed into several regions.
    void beginRecording();
    void endRecording();
    const std::vector<FramePiece>& recordedPieces() const;
    void replay(const Rect* region = nullptr);

    // Where rasterised pictures are kept between runs; none by default.
    void setArtCache(ArtCache cache);

    bool hasArt(std::string_view art) const;
    std::size_t cachedTextures() const;
    std::size_t rasterisations() const;  // SVG rasterisations so far (for cache and raster checks)
    void clearCaches();

    struct Impl;

private:
    Display& display_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
