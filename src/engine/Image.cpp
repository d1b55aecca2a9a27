/*
 * Draws a user-interface picture and finds the size its art file declares. A draw works on a local
 * copy of the layout rectangle: without art it is cut to the fill amount and painted flat, with
 * art it is optionally fitted to the picture's proportions and handed to the renderer together
 * with the fill. Sizes come from the file header and are remembered twice, per resolved path for
 * all images and per art name in each image, so repeated draws need no file access. A size of zero
 * means unknown, and callers then leave the rectangle as it is.
 */
#include "engine/Image.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/UiRect.h"

namespace engine {

namespace {

// The number in attr="…" inside an SVG's opening tag; 0 when absent.
float svgAttribute(const std::string& tag, const std::string& name) {
    for (std::size_t at = tag.find(name + "=\""); at != std::string::npos; at = tag.find(name + "=\"", at + 1)) {
        const char before = at == 0 ? ' ' : tag[at - 1];
        if (before != ' ' && before != '\n' && before != '\t' && before != '\r') continue;  // not "stroke-width"
        // Skips the name and the two characters =" after it; strtof stops at the first non-numeric
        // character, so "24px" gives 24.
        return std::strtof(tag.c_str() + at + name.size() + 2, nullptr);
    }
    return 0;
}

// Looks only at the first 4096 bytes; a file that cannot be opened leaves the buffer empty and
// ends up as an empty size.
Vec2 readNativeSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    if (head.size() >= 24 && head.compare(1, 3, "PNG") == 0) {
        // PNG stores width and height as big-endian 32-bit numbers at bytes 16 and 20, hence the
        // 24-byte minimum; the unsigned casts stop bytes above 127 from sign-extending.
        auto be32 = [&](std::size_t i) {
            return static_cast<float>((static_cast<unsigned char>(head[i]) << 24) |
                                      (static_cast<unsigned char>(head[i + 1]) << 16) |
                                      (static_cast<unsigned char>(head[i + 2]) << 8) |
                                      static_cast<unsigned char>(head[i + 3]));
        };
        return {be32(16), be32(20)};
    }
    const std::size_t open = head.find("<svg");
    if (open == std::string::npos) return {};
    const std::string tag = head.substr(open, head.find('>', open) - open);
    Vec2 size{svgAttribute(tag, "width"), svgAttribute(tag, "height")};
    if (size.x <= 0 || size.y <= 0) {  // fall back to the view box: "minX minY width height"
        const std::size_t vb = tag.find("viewBox=\"");
        if (vb == std::string::npos) return {};
        const char* p = tag.c_str() + vb + 9;
        float box[4] = {};
        for (float& v : box) {
            char* end = nullptr;
            v = std::strtof(p, &end);
            p = end;
        }
        size = {box[2], box[3]};
    }
    return size;
}

}  // namespace

Vec2 Image::nativeSize(std::string_view art) {
    if (art.empty() || !Engine::exists()) return {};
    const auto file = Engine::current().resources().findFile("art/" + std::string(art), {".svg", ".png"});
    if (!file) return {};
    static std::map<std::filesystem::path, Vec2> cache;
    auto it = cache.find(*file);
    if (it == cache.end()) it = cache.emplace(*file, readNativeSize(*file)).first;
    return it->second;
}

Vec2 Image::artSize() {
    if (sizedArt_ != art_) {
        artSize_ = nativeSize(art_);
        sizedArt_ = art_;
    }
    return artSize_;
}

void Image::setNativeSize() {
    const Vec2 n = nativeSize(art_);
    if (n.x > 0 && n.y > 0) UiRect::of(gameObject()).setSizeDelta(n);
}

void Image::draw(Graphics& g, const UiDrawState& state) {
    Rect r = state.rect;
    if (r.w < 0.5f || r.h < 0.5f || fill_ <= 0) return;
    const Color c = multiply(color_, state.tint);
    if (c.a <= 0) return;
    if (art_.empty()) {
        // A flat rectangle; a radial fill has no meaning for it and shows it whole.
        if (method_ == FillMethod::Horizontal) r.w *= fill_;
        // With y pointing down, the top edge must drop before the height shrinks: y 10, height 100
        // and fill 0.25 give y 85, height 25.
        if (method_ == FillMethod::Vertical) {
            r.y += r.h * (1 - fill_);
            r.h *= fill_;
        }
        g.rectScreen(r, c);
        return;
    }
    if (preserveAspect_) {
        const Vec2 n = artSize();
        if (n.x > 0 && n.y > 0) {
            // The smaller ratio makes both sides fit: 50x50 art in a 200x100 rectangle gets k = 2
            // and is drawn 100x100 in the middle.
            const float k = std::min(r.w / n.x, r.h / n.y);
            const Vec2 mid = r.center();
            r = {mid.x - n.x * k * 0.5f, mid.y - n.y * k * 0.5f, n.x * k, n.y * k};
        }
    }
    g.spriteScreen(art_, r, state.rotation, c, fill_, method_);
}

}  // namespace engine
