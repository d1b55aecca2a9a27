#include "engine/Graphics.h"
#include "engine/RuntimePictures.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <map>
#include <tuple>
#include <unordered_map>

#include "engine/ArtCache.h"
#include "engine/Display.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {

namespace {

// Rasterised sizes come in steps of about 1.25x, so an animated size reuses a handful of textures
// and a texture is never drawn more than 1.25x smaller than it was rasterised.
constexpr int kSmallChanging = 96;

// Rasterised art kept in memory: past this, pictures not drawn for kIdleFrames recorded frames go.
constexpr std::size_t kArtBudgetBytes = 12u << 20;
constexpr std::uint64_t kIdleFrames = 120;

int sizeBucket(float pixels) {
    static const int buckets[] = {8,   12,  16,  20,  24,  32,  40,  48,  64,  80,  96,   128,  160,  192,
                                  256, 320, 384, 512, 640, 768, 1024, 1280, 1536, 2048, 2560, 3072, 4096};
    const int want = static_cast<int>(std::ceil(pixels));
    for (int b : buckets)
        if (b >= want) return b;
    return 4096;
}

SDL_Color toSdl(Color c) {
    auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// Opaque pictures (backgrounds) are copied without blending, which is much cheaper in software.
// Anti-aliasing leaves a few nearly opaque pixels on the edges of a full-bleed picture; those
// count as opaque.
bool isOpaque(SDL_Surface* surface) {
    if (!surface->format->Amask) return true;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    bool opaque = surface->format->BytesPerPixel == 4;
    for (int y = 0; opaque && y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if (((row[x] & surface->format->Amask) >> surface->format->Ashift) < 240) {
                opaque = false;
                break;
            }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return opaque;
}

const char* kSystemFonts[2] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                               "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};

// Triangles drawn frame after frame unchanged: their bounds on the screen and the key of their
// vertices are worked out once, the first time they are drawn.
struct KeptTriangles {
    std::vector<SDL_Vertex> vertices;
    bool sealed = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::uint64_t key = 0;
};

// A ribbon's triangles on the screen: the solid inside and the soft edge.
struct RibbonTriangles {
    KeptTriangles body, edge;
    bool opaque = false;
};

}  // namespace

struct Graphics::Impl {
    SDL_Renderer* renderer = nullptr;
    Resources* resources = nullptr;

    // Recording: while a frame is recorded, draws are kept as commands with their pixel bounds
    // and a key of everything that decides their pixels, to be replayed into changed regions.
    struct Command {
        enum class Kind : std::uint8_t { Copy, CopyEx, Geometry, Fill, Clip } kind = Kind::Copy;
        SDL_Texture* texture = nullptr;
        bool hasSrc = false;
        SDL_Rect src{};
        SDL_FRect dst{};
        double angle = 0;
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        SDL_Color mod{255, 255, 255, 255};
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        std::size_t firstVertex = 0, vertexCount = 0;
        SDL_Rect clip{};
    };
    bool recording = false;

    // A ribbon that stays where it is (the map's path) is worked out once: its triangles are kept
    // with what they were made from, for as long as the ribbon is drawn frame after frame.
    struct Ribbon {
        std::vector<Vec2> points;
        float width = 0;
        Color color;
        Camera camera;
        int screenW = 0, screenH = 0;
        RibbonTriangles triangles;
        std::uint64_t lastFrame = 0;

        bool madeFrom(const std::vector<Vec2>& p, float w, Color c, const Camera& view, int sw, int sh) const {
            return width == w && color == c && camera.center == view.center && camera.halfHeight == view.halfHeight &&
                   screenW == sw && screenH == sh && points == p;
        }
    };
    std::unordered_map<const void*, Ribbon> ribbons;  // by the drawer's list of points
    std::vector<Command> commands;
    std::vector<SDL_Vertex> vertices;
    std::vector<FramePiece> pieces;
    std::vector<SDL_Texture*> graveyard;  // textures dropped while commands may still use them
    SDL_Rect frameClip{0, 0, 0, 0};       // the region being replayed; w == 0: none
    std::uintptr_t nextSerial = 1;

    SDL_Texture* tagged(SDL_Texture* t) {
        if (t) SDL_SetTextureUserData(t, reinterpret_cast<void*>(nextSerial++));
        return t;
    }

    void destroyTexture(SDL_Texture* t) {
        if (!t) return;
        if (recording || !commands.empty())
            graveyard.push_back(t);
        else
            SDL_DestroyTexture(t);
    }

    static std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        return h * 0xFF51AFD7ED558CCDull;
    }
    template <class T>
    static std::uint64_t mixBytes(std::uint64_t h, const T& value) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (std::size_t i = 0; i < sizeof(T); i += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + i, std::min<std::size_t>(8, sizeof(T) - i));
            h = mix(h, word);
        }
        return h;
    }

    void captureTexture(Command& c) {
        if (!c.texture) return;
        SDL_GetTextureColorMod(c.texture, &c.mod.r, &c.mod.g, &c.mod.b);
        SDL_GetTextureAlphaMod(c.texture, &c.mod.a);
        SDL_GetTextureBlendMode(c.texture, &c.blend);
    }

    // Keeps a recorded command with its bounds (a pixel of margin for smoothing) and its key.
    void keep(Command c, float x0, float y0, float x1, float y1, const std::uint64_t* verticesKey = nullptr) {
        std::uint64_t key = mix(static_cast<std::uint64_t>(c.kind) + 1,
                                c.texture ? reinterpret_cast<std::uintptr_t>(SDL_GetTextureUserData(c.texture)) : 0);
        key = mixBytes(key, c.mod);
        key = mix(key, static_cast<std::uint64_t>(c.blend));
        key = mix(key, static_cast<std::uint64_t>(c.flip) | (c.hasSrc ? 0x100u : 0u));
        if (c.hasSrc) key = mixBytes(key, c.src);
        key = mixBytes(key, c.dst);
        key = mixBytes(key, c.angle);
        if (verticesKey)
            key = mix(key, *verticesKey);
        else
            for (std::size_t i = 0; i < c.vertexCount; ++i) key = mixBytes(key, vertices[c.firstVertex + i]);
        if (c.kind == Command::Kind::Clip) key = mixBytes(key, c.clip);
        pieces.push_back({key, static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
                          static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1});
        commands.push_back(c);
    }

    void copy(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst) {
        if (!recording) {
            SDL_RenderCopyF(renderer, t, src, &dst);
            return;
        }
        Command c;
        c.texture = t;
        c.hasSrc = src != nullptr;
        if (src) c.src = *src;
        c.dst = dst;
        captureTexture(c);
        keep(c, dst.x, dst.y, dst.x + dst.w, dst.y + dst.h);
    }

    void copyEx(SDL_Texture* t, const SDL_FRect& dst, double angle, SDL_RendererFlip flip) {
        if (!recording) {
            SDL_RenderCopyExF(renderer, t, nullptr, &dst, angle, nullptr, flip);
            return;
        }
        Command c;
        c.kind = Command::Kind::CopyEx;
        c.texture = t;
        c.dst = dst;
        c.angle = angle;
        c.flip = flip;
        captureTexture(c);
        // Turned about its centre, the picture stays within the circle through its corners.
        const float cx = dst.x + dst.w * 0.5f, cy = dst.y + dst.h * 0.5f;
        const float r = 0.5f * std::sqrt(dst.w * dst.w + dst.h * dst.h);
        keep(c, cx - r, cy - r, cx + r, cy + r);
    }

    void geometry(SDL_Texture* t, const SDL_Vertex* v, int count) {
        if (count <= 0) return;
        if (!recording) {
            SDL_RenderGeometry(renderer, t, v, count, nullptr, 0);
            return;
        }
        Command c;
        c.kind = Command::Kind::Geometry;
        c.texture = t;
        captureTexture(c);
        if (!t) SDL_GetRenderDrawBlendMode(renderer, &c.blend);
        c.firstVertex = vertices.size();
        c.vertexCount = static_cast<std::size_t>(count);
        float x0 = v[0].position.x, y0 = v[0].position.y, x1 = x0, y1 = y0;
        for (int i = 0; i < count; ++i) {
            vertices.push_back(v[i]);
            x0 = std::min(x0, v[i].position.x);
            y0 = std::min(y0, v[i].position.y);
            x1 = std::max(x1, v[i].position.x);
            y1 = std::max(y1, v[i].position.y);
        }
        keep(c, x0, y0, x1, y1);
    }

    void geometry(KeptTriangles& kept) {
        if (kept.vertices.empty()) return;
        if (!recording) {
            SDL_RenderGeometry(renderer, nullptr, kept.vertices.data(), static_cast<int>(kept.vertices.size()), nullptr,
                               0);
            return;
        }
        if (!kept.sealed) {
            const SDL_Vertex& first = kept.vertices.front();
            kept.x0 = kept.x1 = first.position.x;
            kept.y0 = kept.y1 = first.position.y;
            kept.key = 0;
            for (const SDL_Vertex& v : kept.vertices) {
                kept.x0 = std::min(kept.x0, v.position.x);
                kept.y0 = std::min(kept.y0, v.position.y);
                kept.x1 = std::max(kept.x1, v.position.x);
                kept.y1 = std::max(kept.y1, v.position.y);
                kept.key = mixBytes(kept.key, v);
            }
            kept.sealed = true;
        }
        Command c;
        c.kind = Command::Kind::Geometry;
        SDL_GetRenderDrawBlendMode(renderer, &c.blend);
        c.firstVertex = vertices.size();
        c.vertexCount = kept.vertices.size();
        vertices.insert(vertices.end(), kept.vertices.begin(), kept.vertices.end());
        keep(c, kept.x0, kept.y0, kept.x1, kept.y1, &kept.key);
    }

    void fill(const SDL_FRect& r, SDL_Color color) {
        SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
        if (!recording) {
            SDL_RenderFillRectF(renderer, &r);
            return;
        }
        Command c;
        c.kind = Command::Kind::Fill;
        c.dst = r;
        c.mod = color;
        SDL_GetRenderDrawBlendMode(renderer, &c.blend);
        keep(c, r.x, r.y, r.x + r.w, r.y + r.h);
    }

    // A clip set by a drawable holds within the region being replayed.
    void applyClip(const SDL_Rect* clip) {
        if (frameClip.w == 0) {
            SDL_RenderSetClipRect(renderer, clip);
            return;
        }
        SDL_Rect r = frameClip;
        if (clip && !SDL_IntersectRect(clip, &frameClip, &r)) r = {frameClip.x, frameClip.y, 0, 0};
        SDL_RenderSetClipRect(renderer, &r);
    }

    void setClip(const SDL_Rect& clip) {
        if (!recording) {
            applyClip(&clip);
            return;
        }
        Command c;
        c.kind = Command::Kind::Clip;
        c.clip = clip;
        // A changed clip may change everything drawn after it.
        keep(c, 0, 0, 1e6f, 1e6f);
    }

    void run(const Command& c) {
        SDL_BlendMode own = SDL_BLENDMODE_BLEND;
        if (c.texture) {
            SDL_SetTextureColorMod(c.texture, c.mod.r, c.mod.g, c.mod.b);
            SDL_SetTextureAlphaMod(c.texture, c.mod.a);
            SDL_GetTextureBlendMode(c.texture, &own);
            SDL_SetTextureBlendMode(c.texture, c.blend);
        }
        runDraw(c);
        if (c.texture) SDL_SetTextureBlendMode(c.texture, own);  // a glow's blending was for that draw only
    }

    void runDraw(const Command& c) {
        switch (c.kind) {
            case Command::Kind::Copy: SDL_RenderCopyF(renderer, c.texture, c.hasSrc ? &c.src : nullptr, &c.dst); break;
            case Command::Kind::CopyEx:
                SDL_RenderCopyExF(renderer, c.texture, nullptr, &c.dst, c.angle, nullptr, c.flip);
                break;
            case Command::Kind::Geometry: {
                SDL_BlendMode previous = SDL_BLENDMODE_BLEND;
                SDL_GetRenderDrawBlendMode(renderer, &previous);
                if (!c.texture) SDL_SetRenderDrawBlendMode(renderer, c.blend);
                SDL_RenderGeometry(renderer, c.texture, vertices.data() + c.firstVertex,
                                   static_cast<int>(c.vertexCount), nullptr, 0);
                SDL_SetRenderDrawBlendMode(renderer, previous);
                break;
            }
            case Command::Kind::Fill: {
                SDL_BlendMode previous = SDL_BLENDMODE_BLEND;
                SDL_GetRenderDrawBlendMode(renderer, &previous);
                SDL_SetRenderDrawBlendMode(renderer, c.blend);
                SDL_SetRenderDrawColor(renderer, c.mod.r, c.mod.g, c.mod.b, c.mod.a);
                SDL_RenderFillRectF(renderer, &c.dst);
                SDL_SetRenderDrawBlendMode(renderer, previous);
                break;
            }
            case Command::Kind::Clip: applyClip(&c.clip); break;
        }
    }

    struct Art {
        std::filesystem::path file;
        bool svg = false;
        bool missing = false;
        std::map<std::pair<int, int>, SDL_Texture*> sizes;  // SVG: one texture per rasterised size
        std::vector<std::pair<int, int>> exactSizes;        // the exact sizes among them, oldest first
        // The last few distinct sizes asked for: a picture shown at two or three sizes in turn
        // (the stars under a button, two header pills) still finds each steady.
        std::array<std::pair<int, int>, 4> recentRequests{{{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}}};
        SDL_Texture* image = nullptr;                       // PNG: one texture
    };
    std::unordered_map<std::string, Art> art;
    std::size_t rasterisations = 0;
    ArtCache artCache;
    ArtCacheWriter cacheWriter;

    bool ttfReady = false;
    std::filesystem::path fontFiles[2];
    std::map<std::pair<int, bool>, TTF_Font*> fonts;
    std::map<std::tuple<int, bool, int>, TTF_Font*> outlineFonts;
    struct TextEntry {
        SDL_Texture* texture;
        int w, h;
        std::uint64_t lastUse;
    };
    std::unordered_map<std::string, TextEntry> texts;
    std::uint64_t useClock = 0;

    Art& lookup(std::string_view name) {
        auto it = art.find(std::string(name));
        if (it != art.end()) return it->second;
        Art a;
        const std::string path = "art/" + std::string(name);
        if (auto file = resources->findFile(path, {".svg", ".png"})) {
            a.file = *file;
            a.svg = file->extension() == ".svg";
        } else {
            a.missing = true;
            Log::warning("missing art \"" + std::string(name) + "\"");
        }
        return art.emplace(std::string(name), std::move(a)).first->second;
    }

    // Textures of the pictures made at run time, by name, with the version they were made from.
    std::unordered_map<std::string, std::pair<std::uint64_t, SDL_Texture*>> runtimeTextures;

    SDL_Texture* runtimeTexture(std::string_view name, const RuntimePicture& p) {
        auto& entry = runtimeTextures[std::string(name)];
        if (entry.second && entry.first == p.version) return entry.second;
        if (entry.second) destroyTexture(entry.second);
        entry = {p.version, nullptr};
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(p.rgba.data()), p.width,
                                                                  p.height, 32, p.width * 4, SDL_PIXELFORMAT_RGBA32);
        if (!surface) return nullptr;
        entry.second = tagged(SDL_CreateTextureFromSurface(renderer, surface));
        SDL_FreeSurface(surface);
        if (entry.second) SDL_SetTextureBlendMode(entry.second, SDL_BLENDMODE_BLEND);
        return entry.second;
    }

    SDL_Texture* texture(std::string_view name, float pixelW, float pixelH, SizeHint hint = SizeHint::Steady) {
        if (const RuntimePicture* p = RuntimePictures::find(name)) return runtimeTexture(name, *p);
        Art& a = lookup(name);
        if (a.missing) return nullptr;
        if (!a.svg) {
            if (!a.image) {
                a.image = tagged(IMG_LoadTexture(renderer, a.file.string().c_str()));
                if (!a.image) {
                    Log::warning("cannot load " + a.file.string() + ": " + IMG_GetError());
                    a.missing = true;
                }
            }
            if (a.image && !usage.count(a.image)) remember(a.image, name, {-1, -1});
            return a.image ? used(a.image) : nullptr;
        }
        // A steady size asked for twice in a row (a field of balls, a panel, a background frame
        // after frame) gets a texture of exactly that size, which draws without scaling, several
        // times faster in software. Sizes that change (particles, a ball shrinking as it pops,
        // press feedback) share size buckets.
        const std::pair<int, int> exact{std::max(1, static_cast<int>(std::lround(std::abs(pixelW)))),
                                        std::max(1, static_cast<int>(std::lround(std::abs(pixelH))))};
        bool steady = false;
        if (hint == SizeHint::Steady) {
            auto& recent = a.recentRequests;
            const auto seen = std::find(recent.begin(), recent.end(), exact);
            steady = seen != recent.end();
            // Most recent first.
            std::rotate(recent.begin(), steady ? seen : recent.end() - 1, steady ? seen + 1 : recent.end());
            recent.front() = exact;
        }
        // The very first texture of a large picture (a background) is made at its exact size:
        // rasterising a bucket size first would cost a second large raster a frame later.
        if (!steady && hint == SizeHint::Steady && a.sizes.empty() && isLarge(exact)) steady = true;
        std::pair<int, int> key{sizeBucket(std::abs(pixelW)), sizeBucket(std::abs(pixelH))};
        if (steady) {
            key = exact;
        } else if (hint == SizeHint::Changing && exact.first <= kSmallChanging && exact.second <= kSmallChanging) {
            // Small changing pictures (particles) come in steps of two pixels, each drawn at its
            // own size: a few dozen small textures, no scaling.
            key = {std::max(2, (exact.first + 1) / 2 * 2), std::max(2, (exact.second + 1) / 2 * 2)};
        }
        auto it = a.sizes.find(key);
        if (it != a.sizes.end()) return used(it->second);
        if (steady) rememberExact(a, key);
        bool opaque = false;
        SDL_Texture* tex = pictureTexture(a.file, key, steady, opaque);
        if (tex) SDL_SetTextureBlendMode(tex, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        if (!tex) {
            Log::warning("cannot rasterise " + a.file.string() + ": " + IMG_GetError());
            a.missing = true;
            return nullptr;
        }
        a.sizes[key] = tex;
        remember(tex, name, key);
        if (steady) dropLargeBuckets(a);
        return tex;
    }

    // The texture of an SVG at `size`: from the art cache when it holds it (the pixels copied
    // straight from the mapped file), else rasterised (and then kept there). Both ways give the
    // same pixels.
    SDL_Texture* pictureTexture(const std::filesystem::path& file, std::pair<int, int> size, bool exact, bool& opaque) {
        const int fitting = exact ? 1 : 0;
        if (auto cached = artCache.map(file, size.first, size.second, fitting)) {
            SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(cached->pixels()),
                                                                   cached->width(), cached->height(), 32,
                                                                   cached->width() * 4, SDL_PIXELFORMAT_ARGB8888);
            if (view) {
                SDL_Texture* tex = tagged(SDL_CreateTextureFromSurface(renderer, view));
                SDL_FreeSurface(view);
                opaque = cached->opaque();
                if (tex) return tex;
            }
        }
        SDL_Surface* surface = rasterise(file, size, exact, opaque);
        if (!surface) return nullptr;
        SDL_Texture* tex = tagged(SDL_CreateTextureFromSurface(renderer, surface));
        if (!artCache.enabled()) {
            SDL_FreeSurface(surface);
            return tex;
        }
        // Kept in the cache by the writer's thread, which then lets the pixels go.
        cacheWriter.post([cache = artCache, file, size, fitting, opaque, surface] {
            cache.store(file, size.first, size.second, fitting, surface->w, surface->h, opaque, surface->pixels,
                        surface->pitch);
            SDL_FreeSurface(surface);
        });
        return tex;
    }

    // The picture of an SVG at `size` in ARGB8888, rasterised.
    SDL_Surface* rasterise(const std::filesystem::path& file, std::pair<int, int> size, bool exact, bool& opaque) {
        SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
        if (!rw) return nullptr;
        SDL_Surface* surface = nullptr;
        // Known to come out short: rasterised once, to cover, rather than to fit and again.
        if (exact)
            if (const auto shortX = knownShortSide(file, size)) surface = coverAndTrim(rw, size, *shortX);
        if (!surface && SDL_RWseek(rw, 0, RW_SEEK_SET) >= 0) {
            surface = IMG_LoadSizedSVG_RW(rw, size.first, size.second);
            ++rasterisations;
            if (exact) surface = coverExactSize(rw, surface, size);
        }
        SDL_RWclose(rw);
        if (!surface) return nullptr;
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        if (!argb) return nullptr;
        opaque = isOpaque(argb);
        return argb;
    }

    // The rasteriser keeps the picture's shape, so a size of a slightly different shape (a
    // background tile grown a little to overlap its neighbours) comes out a few pixels short on
    // one side: drawn, it would be stretched and blended. Such a picture is rasterised again to
    // cover the size and trimmed to it (the centre kept), which draws as a plain copy.
    SDL_Surface* coverExactSize(SDL_RWops* rw, SDL_Surface* surface, std::pair<int, int> size) {
        if (!surface || (surface->w == size.first && surface->h == size.second)) return surface;
        const bool shortX = surface->w < size.first;
        const float shortBy = shortX ? static_cast<float>(surface->w) / static_cast<float>(size.first)
                                     : static_cast<float>(surface->h) / static_cast<float>(size.second);
        if (shortBy < kCoverAtLeast) return surface;  // a shape of its own: left to the renderer's stretch
        SDL_Surface* exact = coverAndTrim(rw, size, shortX);
        if (!exact) return surface;
        SDL_FreeSurface(surface);
        return exact;
    }

    // A picture at most this much short of a size's shape is rasterised to cover it and trimmed.
    static constexpr float kCoverAtLeast = 0.97f;

    // The picture rasterised to cover `size` (along its width when it is short in x, else along
    // its height) and trimmed to it, the centre kept; null when that cannot be done.
    SDL_Surface* coverAndTrim(SDL_RWops* rw, std::pair<int, int> size, bool shortX) {
        if (SDL_RWseek(rw, 0, RW_SEEK_SET) < 0) return nullptr;
        SDL_Surface* cover = IMG_LoadSizedSVG_RW(rw, shortX ? size.first : 0, shortX ? 0 : size.second);
        ++rasterisations;
        if (!cover || cover->w < size.first || cover->h < size.second) {
            if (cover) SDL_FreeSurface(cover);
            return nullptr;
        }
        SDL_Surface* exact = SDL_CreateRGBSurfaceWithFormat(0, size.first, size.second, 32, cover->format->format);
        if (!exact) {
            SDL_FreeSurface(cover);
            return nullptr;
        }
        SDL_SetSurfaceBlendMode(cover, SDL_BLENDMODE_NONE);
        SDL_Rect from{(cover->w - size.first) / 2, (cover->h - size.second) / 2, size.first, size.second};
        SDL_BlitSurface(cover, &from, exact, nullptr);
        SDL_FreeSurface(cover);
        return exact;
    }

    // Whether a picture fitted into `size` comes out short of it on one side by enough to be
    // covered and trimmed (true: short in x), known from the width and height its file gives
    // before rasterising it; empty when the file does not say plainly, or it is a close call
    // (then the picture is rasterised to fit first and looked at). Saves rasterising it twice.
    static std::optional<bool> knownShortSide(const std::filesystem::path& file, std::pair<int, int> size) {
        const auto intrinsic = svgSize(file);
        if (!intrinsic) return std::nullopt;
        const auto [iw, ih] = *intrinsic;
        const float w = static_cast<float>(size.first), h = static_cast<float>(size.second);
        // As the rasteriser fits it: the smaller scale of the two.
        const float scale = std::min(w / iw, h / ih);
        const float fitW = iw * scale, fitH = ih * scale;
        const bool shortX = fitW < fitH * w / h;
        const float fit = shortX ? fitW : fitH, want = shortX ? w : h;
        // A pixel either way must not change the answer.
        if (fit > want - 1.5f || (fit - 1.0f) / want < kCoverAtLeast) return std::nullopt;
        return shortX;
    }

    // The width and height an SVG file's root element gives as plain numbers (or pixels).
    static std::optional<std::pair<float, float>> svgSize(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        char head[2048];
        in.read(head, sizeof head);
        const std::string text(head, static_cast<std::size_t>(in.gcount()));
        const auto open = text.find("<svg");
        if (open == std::string::npos) return std::nullopt;
        const auto close = text.find('>', open);
        if (close == std::string::npos) return std::nullopt;
        const std::string tag = text.substr(open, close - open);
        auto attribute = [&tag](const char* name) -> std::optional<float> {
            const std::string key = std::string(" ") + name + "=\"";
            const auto at = tag.find(key);
            if (at == std::string::npos) return std::nullopt;
            const auto begin = at + key.size();
            const auto end = tag.find('"', begin);
            if (end == std::string::npos) return std::nullopt;
            std::string value = tag.substr(begin, end - begin);
            if (value.size() > 2 && value.compare(value.size() - 2, 2, "px") == 0) value.resize(value.size() - 2);
            char* rest = nullptr;
            const float v = std::strtof(value.c_str(), &rest);
            if (value.empty() || *rest != '\0' || !(v > 0.0f)) return std::nullopt;
            return v;
        };
        const auto w = attribute("width"), h = attribute("height");
        if (!w || !h) return std::nullopt;
        return std::pair{*w, *h};
    }

    // Art textures by when they were last drawn, so that pictures of screens left behind go.
    struct Usage {
        std::string art;
        std::pair<int, int> size;  // {-1, -1}: a PNG's one texture
        std::size_t bytes = 0;
        std::uint64_t lastFrame = 0;
    };
    std::unordered_map<SDL_Texture*, Usage> usage;
    std::size_t artBytes = 0;
    std::uint64_t frameNumber = 0;

    SDL_Texture* used(SDL_Texture* t) {
        if (auto it = usage.find(t); it != usage.end()) it->second.lastFrame = frameNumber;
        return t;
    }

    void remember(SDL_Texture* t, std::string_view name, std::pair<int, int> size) {
        int w = 0, h = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
        usage[t] = {std::string(name), size, bytes, frameNumber};
        artBytes += bytes;
    }

    void forget(SDL_Texture* t) {
        if (auto it = usage.find(t); it != usage.end()) {
            artBytes -= it->second.bytes;
            usage.erase(it);
        }
    }

    // Over the budget, drops the pictures not drawn for a while, the longest unused first; they
    // come back from the art cache when shown again.
    // True when it dropped any.
    bool trimArt() {
        if (artBytes <= kArtBudgetBytes) return false;
        const std::size_t before = artBytes;
        std::vector<std::pair<std::uint64_t, SDL_Texture*>> idle;
        for (const auto& [t, u] : usage)
            if (frameNumber - u.lastFrame > kIdleFrames) idle.emplace_back(u.lastFrame, t);
        std::sort(idle.begin(), idle.end());
        for (const auto& [last, t] : idle) {
            if (artBytes <= kArtBudgetBytes) break;
            const Usage u = usage.at(t);
            auto found = art.find(u.art);
            if (found != art.end()) {
                Art& a = found->second;
                if (u.size.first < 0) {
                    a.image = nullptr;
                } else {
                    a.sizes.erase(u.size);
                    std::erase(a.exactSizes, u.size);
                }
            }
            forget(t);
            destroyTexture(t);
        }
        return artBytes < before;
    }

    // A picture asked for at one size twice in a row has its exact texture now: the bucket-sized
    // one of its first request is not drawn again. A large one (a background: hundreds of kilobytes and more) goes at
    // once rather than after the idle frames, which a resting window may take long to count.
    static constexpr std::size_t kLargeBytes = 256u << 10;
    static bool isLarge(std::pair<int, int> size) {
        return static_cast<std::size_t>(size.first) * static_cast<std::size_t>(size.second) * 4 >= kLargeBytes;
    }
    void dropLargeBuckets(Art& a) {
        for (auto it = a.sizes.begin(); it != a.sizes.end();) {
            const bool exact = std::find(a.exactSizes.begin(), a.exactSizes.end(), it->first) != a.exactSizes.end();
            const auto u = usage.find(it->second);
            if (!exact && u != usage.end() && u->second.bytes >= kLargeBytes) {
                SDL_Texture* t = it->second;
                it = a.sizes.erase(it);
                forget(t);
                destroyTexture(t);
            } else {
                ++it;
            }
        }
    }

    // Keeps at most a few exact sizes of one picture (a window resize leaves old ones behind).
    void rememberExact(Art& a, std::pair<int, int> key) {
        constexpr std::size_t kMaxExact = 6;
        if (a.exactSizes.size() == kMaxExact) {
            const auto oldest = a.exactSizes.front();
            a.exactSizes.erase(a.exactSizes.begin());
            if (auto old = a.sizes.find(oldest); old != a.sizes.end()) {
                forget(old->second);
                destroyTexture(old->second);
                a.sizes.erase(old);
            }
        }
        a.exactSizes.push_back(key);
    }

    TTF_Font* font(float pixels, bool bold) {
        if (!ttfReady) {
            if (TTF_WasInit() == 0 && TTF_Init() != 0) {
                Log::error(std::string("text is unavailable: ") + TTF_GetError());
                return nullptr;
            }
            ttfReady = true;
            for (int i = 0; i < 2; ++i) {
                auto bundled = resources->findFile(i == 0 ? "fonts/DejaVuSans" : "fonts/DejaVuSans-Bold", {".ttf"});
                fontFiles[i] = bundled ? *bundled : std::filesystem::path(kSystemFonts[i]);
            }
        }
        const int size = std::max(6, static_cast<int>(std::lround(pixels)));
        auto key = std::make_pair(size, bold);
        if (auto it = fonts.find(key); it != fonts.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(fontFiles[bold ? 1 : 0].string().c_str(), size);
        if (!f && bold) f = TTF_OpenFont(fontFiles[0].string().c_str(), size);
        if (!f) Log::error("cannot open the font " + fontFiles[0].string() + ": " + TTF_GetError());
        fonts[key] = f;
        return f;
    }

    TextEntry* textTexture(std::string_view utf8, float pixels, bool bold) {
        std::string key = std::to_string(std::lround(pixels)) + (bold ? "b|" : "|") + std::string(utf8);
        if (TextEntry* cached = findText(key)) return cached;
        TTF_Font* f = font(pixels, bold);
        if (!f || utf8.empty()) return nullptr;
        return storeText(std::move(key), TTF_RenderUTF8_Blended(f, std::string(utf8).c_str(), SDL_Color{255, 255, 255, 255}));
    }

    TextEntry* findText(const std::string& key) {
        ++useClock;
        auto it = texts.find(key);
        if (it == texts.end()) return nullptr;
        it->second.lastUse = useClock;
        return &it->second;
    }

    // Makes a texture of the rendered text (and frees the surface); nullptr when there is none.
    TextEntry* storeText(std::string key, SDL_Surface* surface) {
        if (!surface) return nullptr;
        SDL_Texture* tex = tagged(SDL_CreateTextureFromSurface(renderer, surface));
        TextEntry entry{tex, surface->w, surface->h, useClock};
        SDL_FreeSurface(surface);
        if (!tex) return nullptr;
        // Counters that run through many values (a score counting up) would fill it otherwise.
        if (texts.size() >= 256) evictOldTexts();
        return &texts.emplace(std::move(key), entry).first->second;
    }

    TTF_Font* outlineFont(float pixels, bool bold, int outline) {
        const int size = std::max(6, static_cast<int>(std::lround(pixels)));
        const auto key = std::make_tuple(size, bold, outline);
        if (auto it = outlineFonts.find(key); it != outlineFonts.end()) return it->second;
        if (!font(pixels, bold)) return nullptr;
        TTF_Font* f = TTF_OpenFont(fontFiles[bold ? 1 : 0].string().c_str(), size);
        if (f) TTF_SetFontOutline(f, outline);
        outlineFonts[key] = f;
        return f;
    }

    TextEntry* effectTexture(std::string_view utf8, float pixels, bool bold, Color fill, Graphics::TextEffect effect,
                             Color shade, int distance) {
        const SDL_Color fc = toSdl(fill.withAlpha(1)), sc = toSdl(shade);
        std::string key = "fx" + std::to_string(std::lround(pixels)) + (bold ? "b" : "") +
                          (effect == Graphics::TextEffect::Outline ? "o" : "s") + std::to_string(distance) + ":" +
                          std::to_string(fc.r) + "," + std::to_string(fc.g) + "," + std::to_string(fc.b) + ":" +
                          std::to_string(sc.r) + "," + std::to_string(sc.g) + "," + std::to_string(sc.b) + "," +
                          std::to_string(sc.a) + "|" + std::string(utf8);
        if (TextEntry* cached = findText(key)) return cached;
        TTF_Font* f = font(pixels, bold);
        if (!f || utf8.empty()) return nullptr;
        const std::string text(utf8);
        SDL_Surface* face = TTF_RenderUTF8_Blended(f, text.c_str(), fc);
        if (!face) return nullptr;
        SDL_Surface* back = nullptr;
        int fx = 0, fy = 0;
        if (effect == Graphics::TextEffect::Outline) {
            TTF_Font* of = outlineFont(pixels, bold, distance);
            back = of ? TTF_RenderUTF8_Blended(of, text.c_str(), SDL_Color{sc.r, sc.g, sc.b, 255}) : nullptr;
            fx = fy = distance;
        } else {
            SDL_Surface* shadow = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{sc.r, sc.g, sc.b, 255});
            if (shadow) {
                back = SDL_CreateRGBSurfaceWithFormat(0, face->w + distance, face->h + distance, 32, SDL_PIXELFORMAT_ARGB8888);
                if (back) {
                    SDL_Rect at{distance, distance, shadow->w, shadow->h};
                    SDL_SetSurfaceBlendMode(shadow, SDL_BLENDMODE_NONE);
                    SDL_BlitSurface(shadow, nullptr, back, &at);
                }
                SDL_FreeSurface(shadow);
            }
        }
        if (back) {
            if (sc.a < 255) SDL_SetSurfaceAlphaMod(back, sc.a);
            SDL_Surface* composed = SDL_CreateRGBSurfaceWithFormat(0, back->w, back->h, 32, SDL_PIXELFORMAT_ARGB8888);
            if (composed) {
                SDL_SetSurfaceBlendMode(back, SDL_BLENDMODE_BLEND);
                SDL_BlitSurface(back, nullptr, composed, nullptr);
                SDL_Rect at{fx, fy, face->w, face->h};
                SDL_SetSurfaceBlendMode(face, SDL_BLENDMODE_BLEND);
                SDL_BlitSurface(face, nullptr, composed, &at);
            }
            SDL_FreeSurface(back);
            SDL_FreeSurface(face);
            face = composed;
        }
        return storeText(std::move(key), face);
    }

    void evictOldTexts() {
        // Drop the least recently used half: texts that change every frame (timers) age out.
        std::vector<std::uint64_t> uses;
        for (auto& [k, e] : texts) uses.push_back(e.lastUse);
        std::nth_element(uses.begin(), uses.begin() + static_cast<long>(uses.size() / 2), uses.end());
        const std::uint64_t cut = uses[uses.size() / 2];
        for (auto it = texts.begin(); it != texts.end();) {
            if (it->second.lastUse <= cut) {
                destroyTexture(it->second.texture);
                it = texts.erase(it);
            } else {
                ++it;
            }
        }
    }

    void clear() {
        usage.clear();
        artBytes = 0;
        for (auto& [n, a] : art) {
            for (auto& [k, t] : a.sizes) destroyTexture(t);
            if (a.image) destroyTexture(a.image);
        }
        art.clear();
        for (auto& [k, e] : texts) destroyTexture(e.texture);
        texts.clear();
    }

    ~Impl() {
        clear();
        commands.clear();
        for (SDL_Texture* t : graveyard) SDL_DestroyTexture(t);
        for (auto& [k, f] : fonts)
            if (f) TTF_CloseFont(f);
        for (auto& [k, f] : outlineFonts)
            if (f) TTF_CloseFont(f);
    }
};

Graphics::Graphics(Display& display, Resources& resources) : display_(display), impl_(std::make_unique<Impl>()) {
    impl_->renderer = static_cast<SDL_Renderer*>(display.nativeRenderer());
    impl_->resources = &resources;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
}

Graphics::~Graphics() = default;

int Graphics::width() const { return display_.width(); }
int Graphics::height() const { return display_.height(); }

float Graphics::pixelsPerUnit() const {
    return static_cast<float>(display_.height()) / (display_.camera().halfHeight * 2.0f);
}

Vec2 Graphics::worldToScreen(Vec2 world) const { return display_.worldToScreen(world); }

void Graphics::setClip(Rect rect) {
    if (!impl_->renderer) return;
    const SDL_Rect r{static_cast<int>(rect.x), static_cast<int>(rect.y), static_cast<int>(rect.w), static_cast<int>(rect.h)};
    impl_->setClip(r);
}

void Graphics::beginRecording() {
    Impl& m = *impl_;
    const bool trimmed = ++m.frameNumber % 30 == 0 && m.trimArt();
    m.commands.clear();
    m.vertices.clear();
    m.pieces.clear();
    for (SDL_Texture* t : m.graveyard) SDL_DestroyTexture(t);
    m.graveyard.clear();
    std::erase_if(m.ribbons, [&m](const auto& kept) { return kept.second.lastFrame + 1 < m.frameNumber; });
#if defined(__GLIBC__)
    // The small pictures freed lie between others in the heap: hand their pages back.
    if (trimmed) malloc_trim(0);
#else
    (void)trimmed;
#endif
    m.recording = true;
}

void Graphics::setArtCache(ArtCache cache) { impl_->artCache = std::move(cache); }

void Graphics::endRecording() { impl_->recording = false; }

const std::vector<FramePiece>& Graphics::recordedPieces() const { return impl_->pieces; }

void Graphics::replay(const Rect* region) {
    Impl& m = *impl_;
    if (!m.renderer) return;
    SDL_Rect area{0, 0, 0, 0};
    if (region)
        area = {static_cast<int>(region->x), static_cast<int>(region->y), static_cast<int>(region->w),
                static_cast<int>(region->h)};
    m.frameClip = area;
    m.applyClip(nullptr);
    for (std::size_t i = 0; i < m.commands.size(); ++i) {
        const FramePiece& p = m.pieces[i];
        const bool touches = !region || m.commands[i].kind == Impl::Command::Kind::Clip ||
                             (p.x1 > area.x && p.y1 > area.y && p.x0 < area.x + area.w && p.y0 < area.y + area.h);
        if (touches) m.run(m.commands[i]);
    }
    m.frameClip = {0, 0, 0, 0};
}

bool Graphics::hasArt(std::string_view art) const { return !impl_->lookup(art).missing; }
std::size_t Graphics::rasterisations() const { return impl_->rasterisations; }
void Graphics::clearCaches() { impl_->clear(); }

std::size_t Graphics::cachedTextures() const {
    std::size_t n = impl_->texts.size();
    for (auto& [name, a] : impl_->art) n += a.sizes.size() + (a.image ? 1 : 0);
    return n;
}

namespace {
// Where a texture is drawn, centred on `c`. A texture of the drawn size (within a pixel) lands on
// whole pixels at its own size, so the renderer copies it instead of scaling it.
SDL_FRect placeRect(SDL_Texture* t, Vec2 c, float w, float h) {
    int tw = 0, th = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
    if (std::abs(static_cast<float>(tw) - w) <= 1.01f && std::abs(static_cast<float>(th) - h) <= 1.01f) {
        return {std::round(c.x - static_cast<float>(tw) * 0.5f), std::round(c.y - static_cast<float>(th) * 0.5f),
                static_cast<float>(tw), static_cast<float>(th)};
    }
    return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

void applyTint(SDL_Texture* t, Color tint) {
    const SDL_Color c = toSdl(tint);
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
}
}  // namespace

void Graphics::sprite(std::string_view art, Vec2 center, Vec2 size, float rotation, Color tint, bool flipX,
                      SizeHint hint) {
    if (!impl_->renderer || tint.a <= 0) return;
    const float ppu = pixelsPerUnit();
    const Vec2 c = worldToScreen(center);
    const float w = size.x * ppu, h = size.y * ppu;
    if (std::abs(w) < 0.5f || std::abs(h) < 0.5f) return;
    // A sprite wholly off the screen costs nothing (a tall scrolling map holds far more than the
    // view shows); the half diagonal covers any rotation, an unturned sprite needs only its own
    // half size (a screen-wide picture beside the view is then skipped too).
    const bool turned = rotation != 0 && std::fmod(std::abs(rotation), 360.0f) >= 0.01f;
    const float reach = turned ? 0.5f * std::sqrt(w * w + h * h) : 0;
    const float reachX = turned ? reach : 0.5f * std::abs(w), reachY = turned ? reach : 0.5f * std::abs(h);
    if (c.x + reachX <= 0 || c.y + reachY <= 0 || c.x - reachX >= static_cast<float>(width()) ||
        c.y - reachY >= static_cast<float>(height()))
        return;
    SDL_Texture* t = impl_->texture(art, w, h, hint);
    if (!t) return;
    applyTint(t, tint);
    const SDL_FRect dst = placeRect(t, c, std::abs(w), std::abs(h));
    int flip = SDL_FLIP_NONE;
    if (flipX != (w < 0)) flip |= SDL_FLIP_HORIZONTAL;
    if (h < 0) flip |= SDL_FLIP_VERTICAL;
    // The plain copy is far cheaper than the rotating one in the software renderer.
    if (flip == SDL_FLIP_NONE && !turned)
        impl_->copy(t, nullptr, dst);
    else
        impl_->copyEx(t, dst, -rotation, static_cast<SDL_RendererFlip>(flip));
}

void Graphics::spriteGlow(std::string_view art, Vec2 center, Vec2 size, float rotation, Color tint, SizeHint hint) {
    const float ppu = pixelsPerUnit();
    SDL_Texture* t = impl_->texture(art, size.x * ppu, size.y * ppu, hint);
    if (!t) return;
    SDL_BlendMode previous = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(t, &previous);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_ADD);
    sprite(art, center, size, rotation, tint, false, hint);
    SDL_SetTextureBlendMode(t, previous);
}

void Graphics::spriteScreen(std::string_view art, Rect rect, float rotation, Color tint, float fill, FillMethod method) {
    if (!impl_->renderer || tint.a <= 0 || rect.w < 0.5f || rect.h < 0.5f) return;
    SDL_Texture* t = impl_->texture(art, rect.w, rect.h);
    if (!t) return;
    applyTint(t, tint);
    fill = clamp01(fill);
    if (fill >= 1 || method == FillMethod::Radial) {
        if (fill <= 0) return;
        if (fill >= 1) {
            const SDL_FRect dst = placeRect(t, rect.center(), rect.w, rect.h);
            if (std::fmod(std::abs(rotation), 360.0f) < 0.01f)
                impl_->copy(t, nullptr, dst);
            else
                impl_->copyEx(t, dst, -rotation, SDL_FLIP_NONE);
            return;
        }
        // Radial fill: a triangle fan clockwise from the top, textured from the sprite.
        const SDL_Color c = toSdl(tint);
        const int segments = std::max(2, static_cast<int>(std::ceil(48 * fill)));
        std::vector<SDL_Vertex> v;
        const Vec2 mid = rect.center();
        auto vertex = [&](float u, float vv) {
            return SDL_Vertex{{rect.x + u * rect.w, rect.y + vv * rect.h}, c, {u, vv}};
        };
        for (int i = 0; i < segments; ++i) {
            const float a0 = fill * 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
            const float a1 = fill * 6.2831853f * static_cast<float>(i + 1) / static_cast<float>(segments);
            v.push_back(vertex(0.5f, 0.5f));
            v.push_back(vertex(0.5f + 0.5f * std::sin(a0) * 1.42f, 0.5f - 0.5f * std::cos(a0) * 1.42f));
            v.push_back(vertex(0.5f + 0.5f * std::sin(a1) * 1.42f, 0.5f - 0.5f * std::cos(a1) * 1.42f));
        }
        for (auto& vx : v) {  // keep the fan inside the sprite's square
            vx.tex_coord.x = std::clamp(vx.tex_coord.x, 0.0f, 1.0f);
            vx.tex_coord.y = std::clamp(vx.tex_coord.y, 0.0f, 1.0f);
            vx.position.x = rect.x + vx.tex_coord.x * rect.w;
            vx.position.y = rect.y + vx.tex_coord.y * rect.h;
        }
        (void)mid;
        impl_->geometry(t, v.data(), static_cast<int>(v.size()));
        return;
    }
    if (fill <= 0) return;
    int tw = 0, th = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
    SDL_Rect src{0, 0, tw, th};
    SDL_FRect dst{rect.x, rect.y, rect.w, rect.h};
    if (method == FillMethod::Horizontal) {
        src.w = std::max(1, static_cast<int>(std::lround(static_cast<float>(tw) * fill)));
        dst.w = rect.w * fill;
    } else {
        const int keep = std::max(1, static_cast<int>(std::lround(static_cast<float>(th) * fill)));
        src.y = th - keep;
        src.h = keep;
        dst.y = rect.y + rect.h * (1 - fill);
        dst.h = rect.h * fill;
    }
    impl_->copy(t, &src, dst);
}

void Graphics::line(const std::vector<Vec2>& points, float width, Color color) {
    if (!impl_->renderer || points.size() < 2) return;
    const float half = width * pixelsPerUnit() * 0.5f;
    const SDL_Color c = toSdl(color);
    std::vector<SDL_Vertex> v;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec2 a = worldToScreen(points[i]), b = worldToScreen(points[i + 1]);
        const Vec2 d = (b - a).normalized();
        const Vec2 n{-d.y * half, d.x * half};
        const SDL_Vertex q[4] = {{{a.x + n.x, a.y + n.y}, c, {0, 0}}, {{b.x + n.x, b.y + n.y}, c, {0, 0}},
                                 {{b.x - n.x, b.y - n.y}, c, {0, 0}}, {{a.x - n.x, a.y - n.y}, c, {0, 0}}};
        v.insert(v.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    }
    impl_->geometry(nullptr, v.data(), static_cast<int>(v.size()));
}

namespace {

RibbonTriangles ribbonTriangles(const Graphics& g, const std::vector<Vec2>& points, float width, Color color) {
    RibbonTriangles mesh;
    const float half = width * g.pixelsPerUnit() * 0.5f;
    if (half < 0.25f) return mesh;
    // Screen points, without repeats (a zero-length piece has no direction).
    std::vector<Vec2> p;
    p.reserve(points.size());
    for (const Vec2& w : points) {
        const Vec2 s = g.worldToScreen(w);
        if (p.empty() || distance(p.back(), s) > 0.01f) p.push_back(s);
    }
    if (p.size() < 2) return mesh;
    const std::size_t n = p.size();
    // Each point's offset to the band's left edge: the mean of its pieces' normals, lengthened
    // so that the band keeps its width through a bend (limited at sharp corners).
    std::vector<Vec2> side(n);
    auto normal = [&](std::size_t i) {  // of the piece from p[i] to p[i + 1]
        const Vec2 d = (p[i + 1] - p[i]).normalized();
        return Vec2{-d.y, d.x};
    };
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = i > 0 ? normal(i - 1) : normal(0);
        const Vec2 b = i + 1 < n ? normal(i) : normal(n - 2);
        Vec2 m = a + b;
        const float len = m.length();
        m = len > 1e-4f ? m * (1.0f / len) : b;
        const float cosHalf = std::max(0.5f, m.x * b.x + m.y * b.y);
        side[i] = m * (1.0f / cosHalf);
    }
    // Opaque inside, fading to nothing over the outermost pixel, which smooths the edge.
    const float inner = std::max(0.0f, half - 0.5f), outer = half + 0.5f;
    const SDL_Color solid = toSdl(color), clear = toSdl(color.withAlpha(0));
    const float sw = static_cast<float>(g.width()), sh = static_cast<float>(g.height());
    auto onScreen = [&](Vec2 a, Vec2 b) {
        return std::max(a.x, b.x) + outer * 2 > 0 && std::max(a.y, b.y) + outer * 2 > 0 &&
               std::min(a.x, b.x) - outer * 2 < sw && std::min(a.y, b.y) - outer * 2 < sh;
    };
    // The solid inside and the soft edge go in separate batches: the software renderer fills an
    // unblended triangle straight into the frame, but blends each other one through a scratch
    // picture of its bounding box.
    std::vector<SDL_Vertex>& v = mesh.edge.vertices;
    std::vector<SDL_Vertex>& body = mesh.body.vertices;
    auto vertex = [](Vec2 at, SDL_Color c) { return SDL_Vertex{{at.x, at.y}, c, {0, 0}}; };
    auto triangle = [&](Vec2 a, Vec2 b, Vec2 c) {
        body.insert(body.end(), {vertex(a, solid), vertex(b, solid), vertex(c, solid)});
    };
    auto quad = [&](Vec2 a0, Vec2 b0, Vec2 b1, Vec2 a1, SDL_Color ca, SDL_Color cb) {
        // a0-b0 is one long side (colour ca), a1-b1 the other (colour cb).
        v.insert(v.end(), {vertex(a0, ca), vertex(b0, ca), vertex(b1, cb), vertex(a0, ca), vertex(b1, cb),
                           vertex(a1, cb)});
    };
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const Vec2 a = p[i], b = p[i + 1];
        if (!onScreen(a, b)) continue;
        const Vec2 sa = side[i], sb = side[i + 1];
        triangle(a + sa * inner, b + sb * inner, b - sb * inner);
        triangle(a + sa * inner, b - sb * inner, a - sa * inner);
        quad(a + sa * inner, b + sb * inner, b + sb * outer, a + sa * outer, solid, clear);
        quad(a - sa * inner, b - sb * inner, b - sb * outer, a - sa * outer, solid, clear);
    }
    // Round ends: half discs beyond the first and the last point.
    auto cap = [&](Vec2 at, Vec2 out) {
        if (!onScreen(at, at)) return;
        const Vec2 left{-out.y, out.x};
        const int steps = std::clamp(static_cast<int>(std::ceil(half * 0.6f)), 6, 32);
        for (int k = 0; k < steps; ++k) {
            const float a0 = 3.14159265f * static_cast<float>(k) / static_cast<float>(steps);
            const float a1 = 3.14159265f * static_cast<float>(k + 1) / static_cast<float>(steps);
            const Vec2 d0 = left * std::cos(a0) + out * std::sin(a0), d1 = left * std::cos(a1) + out * std::sin(a1);
            // The fan's middle a pixel inside the band, so that it overlaps the band's end rather
            // than meeting it along an edge the rasteriser could leave pixels open on.
            triangle(at - out, at + d0 * inner, at + d1 * inner);
            quad(at + d0 * inner, at + d1 * inner, at + d1 * outer, at + d0 * outer, solid, clear);
        }
    };
    cap(p[0], (p[0] - p[1]).normalized());
    cap(p[n - 1], (p[n - 1] - p[n - 2]).normalized());
    mesh.opaque = solid.a == 255;
    return mesh;
}

}  // namespace

void Graphics::ribbon(const std::vector<Vec2>& points, float width, Color color) {
    if (!impl_->renderer || points.size() < 2 || width <= 0 || color.a <= 0) return;
    Impl::Ribbon& kept = impl_->ribbons[&points];
    const Camera& view = display_.camera();
    const int sw = display_.width(), sh = display_.height();
    if (!kept.madeFrom(points, width, color, view, sw, sh))
        kept = {points, width, color, view, sw, sh, ribbonTriangles(*this, points, width, color)};
    kept.lastFrame = impl_->frameNumber;
    RibbonTriangles& mesh = kept.triangles;
    SDL_Renderer* r = impl_->renderer;
    if (!mesh.body.vertices.empty()) {
        SDL_BlendMode previous = SDL_BLENDMODE_BLEND;
        SDL_GetRenderDrawBlendMode(r, &previous);
        if (mesh.opaque) SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        impl_->geometry(mesh.body);
        SDL_SetRenderDrawBlendMode(r, previous);
    }
    impl_->geometry(mesh.edge);
}

void Graphics::rectScreen(Rect rect, Color color) {
    if (!impl_->renderer) return;
    impl_->fill({rect.x, rect.y, rect.w, rect.h}, toSdl(color));
}

void Graphics::rectWorld(Vec2 center, Vec2 size, Color color) {
    const float ppu = pixelsPerUnit();
    const Vec2 c = worldToScreen(center);
    rectScreen({c.x - size.x * ppu * 0.5f, c.y - size.y * ppu * 0.5f, size.x * ppu, size.y * ppu}, color);
}

namespace {
SDL_FRect textRect(int tw, int th, Rect rect, TextAlign align) {
    float w = static_cast<float>(tw), h = static_cast<float>(th);
    if (w > rect.w && rect.w > 0) {  // shrink to fit rather than overflow
        h *= rect.w / w;
        w = rect.w;
    }
    float x = rect.x;
    if (align == TextAlign::Center) x = rect.x + (rect.w - w) * 0.5f;
    if (align == TextAlign::Right) x = rect.x + rect.w - w;
    // Whole pixels at the texture's own size copy without scaling.
    return {std::round(x), std::round(rect.y + (rect.h - h) * 0.5f), w, h};
}
}  // namespace

void Graphics::text(std::string_view utf8, Rect rect, float fontPixels, Color color, TextAlign align, bool bold) {
    if (!impl_->renderer || utf8.empty() || color.a <= 0) return;
    auto* entry = impl_->textTexture(utf8, fontPixels, bold);
    if (!entry) return;
    applyTint(entry->texture, color);
    impl_->copy(entry->texture, nullptr, textRect(entry->w, entry->h, rect, align));
}

void Graphics::textWithEffect(std::string_view utf8, Rect rect, float fontPixels, Color color, TextEffect effect,
                              Color effectColor, float distance, TextAlign align, bool bold) {
    if (!impl_->renderer || utf8.empty() || color.a <= 0) return;
    const int d = std::max(1, static_cast<int>(std::lround(distance)));
    auto* entry = impl_->effectTexture(utf8, fontPixels, bold, color, effect, effectColor, d);
    if (!entry) return;
    applyTint(entry->texture, kWhite.withAlpha(color.a));
    const int pad = effect == TextEffect::Outline ? d : 0;  // the outline grows the text on every side
    impl_->copy(entry->texture, nullptr,
                textRect(entry->w, entry->h,
                         {rect.x - static_cast<float>(pad), rect.y, rect.w + 2.0f * static_cast<float>(pad), rect.h}, align));
}

Vec2 Graphics::measureText(std::string_view utf8, float fontPixels, bool bold) {
    TTF_Font* f = impl_->font(fontPixels, bold);
    int w = 0, h = 0;
    if (f) TTF_SizeUTF8(f, std::string(utf8).c_str(), &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace engine
