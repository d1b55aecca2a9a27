// artcheck: rasterises every SVG of assets/art through SDL_image (the same path the game uses)
// and composes contact sheets, so the art can be judged at the sizes it is really drawn at.
//
//   artcheck ART_DIR OUT_DIR [OVERVIEW.png]   check all files, write the sheets into OUT_DIR
//   artcheck --one FILE.svg W H OUT.png       rasterise one file at W x H
//
// Build: g++ -std=c++20 tools/artcheck/artcheck.cpp $(sdl2-config --cflags --libs) -lSDL2_image
//        -o /tmp/artcheck
// Run:   SDL_VIDEODRIVER=dummy /tmp/artcheck assets/art /tmp/sheets docs/art-sheet.png
//
// Exit status: 0 when every required file exists and rasterises, 1 otherwise.

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every file the game expects, with the kind of check that applies to it.
enum class Kind { Ball, Overlay, Sprite, Glyph, Background };

// One entry of the required list. The name is the file's stem, so checkAll and art both add the
// directory in front and ".svg" behind. Of the kinds, only Ball and Background change what
// checkAll tests; the others get the common tests for existence, rasterising and emptiness.
struct Required {
    const char* name;
    Kind kind;
};

// std::to_array deduces the length, so adding a line is enough to have a new file checked. The
// sheets below spell out their own names, so an entry added here is checked but appears on no
// sheet until it is also added there. The order is the order of the printed report.
constexpr std::array kRequired = std::to_array<Required>({
    {"ball_blue", Kind::Ball}, {"ball_green", Kind::Ball}, {"ball_red", Kind::Ball},
    {"ball_violet", Kind::Ball}, {"ball_yellow", Kind::Ball}, {"ball_orange", Kind::Ball},
    {"symbol_blue", Kind::Overlay}, {"symbol_green", Kind::Overlay}, {"symbol_red", Kind::Overlay},
    {"symbol_violet", Kind::Overlay}, {"symbol_yellow", Kind::Overlay},
    {"symbol_orange", Kind::Overlay},
    {"ball_random", Kind::Ball}, {"ball_unbreakable", Kind::Ball},
    {"ball_breakable_1", Kind::Ball}, {"ball_breakable_2", Kind::Ball},
    {"ball_lightning", Kind::Ball}, {"ball_cloud", Kind::Ball}, {"ball_center", Kind::Ball},
    {"cub_bubble", Kind::Overlay}, {"animal_1", Kind::Sprite}, {"animal_2", Kind::Sprite},
    {"animal_3", Kind::Sprite}, {"animal_4", Kind::Sprite}, {"animal_5", Kind::Sprite},
    {"animal_6", Kind::Sprite}, {"parachute", Kind::Sprite},
    {"powerup_fire", Kind::Ball}, {"powerup_grow", Kind::Ball}, {"powerup_water", Kind::Ball},
    {"powerup_triple", Kind::Ball},
    {"lamp_fire", Kind::Sprite}, {"lamp_grow", Kind::Sprite}, {"lamp_water", Kind::Sprite},
    {"lamp_triple", Kind::Sprite}, {"lamp_glow", Kind::Overlay},
    {"target_star", Kind::Sprite}, {"launcher", Kind::Sprite}, {"button_swap", Kind::Sprite},
    {"wall_side", Kind::Sprite}, {"top_border", Kind::Sprite}, {"pot", Kind::Sprite},
    {"aim_dot", Kind::Overlay}, {"game_over_line", Kind::Overlay},
    {"character_idle", Kind::Sprite}, {"character_throw", Kind::Sprite},
    {"bg_1", Kind::Background}, {"bg_2", Kind::Background}, {"bg_3", Kind::Background},
    {"bg_4", Kind::Background}, {"bg_map", Kind::Background},
    {"panel", Kind::Sprite}, {"panel_header", Kind::Sprite}, {"button_green", Kind::Sprite},
    {"button_blue", Kind::Sprite}, {"button_red", Kind::Sprite}, {"button_yellow", Kind::Sprite},
    {"button_round", Kind::Sprite}, {"button_close", Kind::Sprite},
    {"star_full", Kind::Sprite}, {"star_empty", Kind::Sprite}, {"heart", Kind::Sprite},
    {"gem", Kind::Sprite}, {"lock", Kind::Sprite}, {"coin", Kind::Sprite},
    {"icon_sound_on", Kind::Glyph}, {"icon_sound_off", Kind::Glyph},
    {"icon_music_on", Kind::Glyph}, {"icon_music_off", Kind::Glyph}, {"icon_pause", Kind::Glyph},
    {"icon_play", Kind::Glyph}, {"icon_settings", Kind::Glyph}, {"icon_back", Kind::Glyph},
    {"icon_restart", Kind::Glyph}, {"icon_map", Kind::Glyph}, {"icon_close", Kind::Glyph},
    {"icon_plus", Kind::Glyph}, {"icon_video", Kind::Glyph}, {"icon_symbols", Kind::Glyph},
    {"icon_fullscreen", Kind::Glyph}, {"icon_statistics", Kind::Glyph}, {"icon_aim", Kind::Glyph},
    {"icon_colorball", Kind::Glyph}, {"icon_switch", Kind::Glyph},
    {"icon_moreballs", Kind::Glyph}, {"icon_moves", Kind::Glyph}, {"icon_target", Kind::Glyph},
    {"icon_facebook_generic", Kind::Glyph}, {"icon_perfect", Kind::Sprite},
    {"bar_bg", Kind::Sprite}, {"bar_fill", Kind::Sprite}, {"bar_star_mark", Kind::Sprite},
    {"particle_spark", Kind::Overlay}, {"particle_flame", Kind::Overlay},
    {"particle_water", Kind::Overlay}, {"particle_leaf", Kind::Overlay},
    {"particle_burst", Kind::Overlay},
    {"map_level_open", Kind::Ball}, {"map_level_locked", Kind::Ball},
    {"map_level_current", Kind::Ball}, {"map_path_dot", Kind::Sprite},
    {"map_marker", Kind::Sprite},
    {"lightning_bolt", Kind::Overlay}, {"aim_boost_effect", Kind::Overlay},
    {"water_wave", Kind::Sprite}, {"leaf_column", Kind::Sprite},
    {"flame_decoration", Kind::Overlay}, {"ripple_ring", Kind::Overlay},
});

// Directory without a trailing slash needed, since users append "/" themselves. main must set it
// before checkAll or any call that reaches art, because the cache key holds only name and size,
// not the directory.
std::string g_artDir;
// Owns its surfaces: callers of art only borrow the pointer and must not free it. Entries live
// until main frees them all at the end, so nothing may draw art after that loop.
std::map<std::string, SDL_Surface*> g_cache;  // keyed by "name@WxH"
// Set by checkAll for a missing, unreadable or empty file and never cleared; main turns it into
// the exit status after the sheets are written.
bool g_failed = false;

// The caller owns the result. SDL zero-fills the pixels, so a new surface starts fully
// transparent, and RGBA32 means bytes in the order r, g, b, a on any endianness.
SDL_Surface* newSurface(int w, int h) {
    return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
}

// Returns a surface the caller must free, or nullptr when the file cannot be opened or parsed. It
// does not touch the cache, which is why checkAll and the --one mode can use it and manage the
// result themselves.
SDL_Surface* loadSvg(const std::string& path, int w, int h) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    // The SVG loader leaves the stream open, so it is closed here, on success and on failure
    // alike.
    SDL_RWclose(rw);
    return s;
}

// Rasterised art, cached per size. Missing files come back as nullptr (already reported).
SDL_Surface* art(const std::string& name, int w, int h) {
    // The size is part of the key because each size is a fresh rasterisation of the vector file,
    // not a scaled copy: ball_red at 96 and at 34 become "ball_red@96x96" and "ball_red@34x34".
    const std::string key = name + "@" + std::to_string(w) + "x" + std::to_string(h);
    if (auto it = g_cache.find(key); it != g_cache.end()) return it->second;
    SDL_Surface* s = loadSvg(g_artDir + "/" + name + ".svg", w, h);
    // A failed load is stored as nullptr too. The find above then hits that entry, so a missing
    // file is tried once per size instead of on each draw.
    g_cache[key] = s;
    return s;
}

// ---------------------------------------------------------------- tiny 3x5 label font
const std::map<char, std::array<const char*, 5>>& font() {
    // Built on the first call and shared afterwards. Each glyph is five rows of three characters,
    // top to bottom, where '#' is a lit pixel; drawLabel relies on these exact dimensions. Only
    // upper-case letters are present because drawLabel folds case first.
    static const std::map<char, std::array<const char*, 5>> f = {
        {'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'B', {"##.", "#.#", "##.", "#.#", "##."}},
        {'C', {".##", "#..", "#..", "#..", ".##"}}, {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
        {'E', {"###", "#..", "##.", "#..", "###"}}, {'F', {"###", "#..", "##.", "#..", "#.."}},
        {'G', {".##", "#..", "#.#", "#.#", ".##"}}, {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
        {'I', {"###", ".#.", ".#.", ".#.", "###"}}, {'J', {"..#", "..#", "..#", "#.#", ".#."}},
        {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}}, {'L', {"#..", "#..", "#..", "#..", "###"}},
        {'M', {"#.#", "###", "###", "#.#", "#.#"}}, {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}},
        {'O', {".#.", "#.#", "#.#", "#.#", ".#."}}, {'P', {"##.", "#.#", "##.", "#..", "#.."}},
        {'Q', {".#.", "#.#", "#.#", "##.", ".##"}}, {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
        {'S', {".##", "#..", ".#.", "..#", "##."}}, {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
        {'U', {"#.#", "#.#", "#.#", "#.#", "###"}}, {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
        {'W', {"#.#", "#.#", "###", "###", "#.#"}}, {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
        {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}}, {'Z', {"###", "..#", ".#.", "#..", "###"}},
        {'0', {"###", "#.#", "#.#", "#.#", "###"}}, {'1', {".#.", "##.", ".#.", ".#.", "###"}},
        {'2', {"##.", "..#", ".#.", "#..", "###"}}, {'3', {"##.", "..#", ".#.", "..#", "##."}},
        {'4', {"#.#", "#.#", "###", "..#", "..#"}}, {'5', {"###", "#..", "##.", "..#", "##."}},
        {'6', {".##", "#..", "###", "#.#", "###"}}, {'7', {"###", "..#", ".#.", ".#.", ".#."}},
        {'8', {"###", "#.#", "###", "#.#", "###"}}, {'9', {"###", "#.#", "###", "..#", "##."}},
        {'_', {"...", "...", "...", "...", "###"}}, {'-', {"...", "...", "###", "...", "..."}},
        {'.', {"...", "...", "...", "...", ".#."}}, {'+', {"...", ".#.", "###", ".#.", "..."}},
        {'@', {"###", "#.#", "#.#", "#..", "###"}}, {'/', {"..#", "..#", ".#.", "#..", "#.."}},
    };
    return f;
}

// Colours are 0xRRGGBB. SDL_MapRGB adds full alpha, and SDL_FillRect overwrites instead of
// blending, so the filled area ends up opaque whatever was there before. Parts outside the surface
// are clipped.
void fillRect(SDL_Surface* s, int x, int y, int w, int h, Uint32 rgb) {
    SDL_Rect r{x, y, w, h};
    SDL_FillRect(s, &r, SDL_MapRGB(s->format, rgb >> 16, (rgb >> 8) & 0xff, rgb & 0xff));
}

// Draws text with its top left corner at (x, y). A glyph is 3 * scale wide and 5 * scale high, so
// the default scale of 2 gives 6 x 10 pixels. There is no wrapping and no limit on the width;
// Sheet::cell shortens its labels before calling.
void drawLabel(SDL_Surface* s, int x, int y, std::string_view text, int scale = 2,
               Uint32 rgb = 0xf4f4f4) {
    for (char ch : text) {
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        auto it = font().find(ch);
        // Characters without a glyph, such as a space, draw nothing but still advance x below,
        // which is what makes a space appear as a gap.
        if (it != font().end()) {
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (it->second[row][col] == '#')
                        fillRect(s, x + col * scale, y + row * scale, scale, scale, rgb);
        }
        // Three columns plus one blank column between letters: 8 pixels per character at scale 2.
        // Sheet::cell divides by this 8 to find how many letters fit.
        x += 4 * scale;
    }
}

// Alpha-blends src onto dst at (x, y).
void blit(SDL_Surface* src, SDL_Surface* dst, int x, int y) {
    // Art that failed to load arrives as nullptr and is skipped, leaving a gap in the sheet
    // instead of stopping the run.
    if (!src) return;
    // The blend mode is a property stored on the source surface and crop changes it to NONE, so it
    // is set for each blit and not assumed.
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    // SDL takes only the position from this rectangle and writes the clipped result back into it,
    // hence a local copy. Negative or overhanging positions are clipped to dst.
    SDL_Rect r{x, y, src->w, src->h};
    SDL_BlitSurface(src, nullptr, dst, &r);
}

// Draws art `name` rasterised at w x h, centred on (cx, cy).
void put(SDL_Surface* dst, const std::string& name, int w, int h, int cx, int cy) {
    // Centring uses the real size of the surface and not the requested one, so art that comes back
    // with another size still sits on the centre. Halves round down: a width of 33 starts 16
    // pixels left of cx.
    SDL_Surface* s = art(name, w, h);
    if (s) blit(s, dst, cx - s->w / 2, cy - s->h / 2);
}

// ---------------------------------------------------------------- flow-layout sheet
struct Layer {
    // Stem of the file, passed on to art through put.
    std::string name;
    int w, h;
    int dx = 0, dy = 0;  // offset of the layer's centre from the cell's centre
};

// Lays out labelled cells from left to right like text, using a pen position (x_, y_) and the
// height of the tallest cell in the current row. Drawing goes straight into one tall surface, and
// save cuts off the unused lower part. Callers alternate title and cell, then call save last.
class Sheet {
public:
    Sheet(int width, Uint32 bg) : width_(width), bg_(bg) {
        // The height is fixed at 6000 pixels and does not grow, so the rows of a sheet have to add
        // up to less than that; anything drawn lower is clipped by SDL.
        surf_ = newSurface(width, 6000);
        fillRect(surf_, 0, 0, width, 6000, bg);
    }
    ~Sheet() { SDL_FreeSurface(surf_); }
    // The destructor frees surf_, so a copy would free the same surface twice.
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    void title(std::string_view t) {
        // Finishes any row in progress so the heading starts on its own line. At scale 3 the
        // letters are 15 pixels high and start 4 down, leaving 9 of the 28 pixels as space before
        // the cells.
        newRow();
        drawLabel(surf_, kMargin, y_ + 4, t, 3, 0xffe680);
        y_ += 28;
    }
    // Draws the layers in list order, so later ones cover earlier ones, each centred in the cw x
    // ch cell and then shifted by dx and dy. Layers are not clipped to the cell, so a large offset
    // can reach into neighbouring space. The default cellBg means no fill: real colours use 24
    // bits, so even white, 0xffffff, differs from it.
    void cell(const std::vector<Layer>& layers, int cw, int ch, std::string_view label,
              Uint32 cellBg = 0xffffffff) {
        // Wraps before drawing when the cell and the right margin would not fit. On a 760 wide
        // sheet with 50 pixel cells the pen moves 60 each time, so the twelfth cell starts at 672
        // and fits, while the next would start at 732 and wraps. A cell wider than the whole sheet
        // is still drawn, from the left margin.
        if (x_ + cw + kMargin > width_) newRow();
        if (cellBg != 0xffffffff) fillRect(surf_, x_, y_, cw, ch, cellBg);
        for (const Layer& l : layers) put(surf_, l.name, l.w, l.h, x_ + cw / 2 + l.dx, y_ + ch / 2 + l.dy);
        // Cuts the label to the cell width at 8 pixels per letter, so neighbouring labels cannot
        // run together: a 112 pixel cell shows up to 14 letters, a 50 pixel cell 6.
        drawLabel(surf_, x_, y_ + ch + 3, label.substr(0, static_cast<size_t>(cw / 8)));
        x_ += cw + kGap;
        // The extra 18 covers the label: 3 pixels of gap, 10 of letters and 5 spare. Taking the
        // maximum lets cells of different heights share a row.
        rowH_ = std::max(rowH_, ch + 18);
    }
    // Like cell, but for a finished surface such as a mock screen, placed by its top left corner.
    // The pixels are copied, so the caller keeps ownership of s. The label is not shortened here,
    // so it has to fit the picture's width.
    void blitAt(SDL_Surface* s, std::string_view label) {
        if (x_ + s->w + kMargin > width_) newRow();
        blit(s, surf_, x_, y_);
        drawLabel(surf_, x_, y_ + s->h + 3, label);
        x_ += s->w + kGap;
        rowH_ = std::max(rowH_, s->h + 18);
    }
    void newRow() {
        // Moves down only if something was placed in the row, so repeated calls, or a title right
        // after newRow, add no empty space.
        if (x_ > kMargin) y_ += rowH_ + kGap;
        x_ = kMargin;
        rowH_ = 0;
    }
    bool save(const std::string& path) {
        // Closes the last row first; without this y_ would still be at its top and the crop below
        // would cut that row off.
        newRow();
        SDL_Surface* out = newSurface(width_, y_ + kMargin);
        SDL_Rect r{0, 0, width_, y_ + kMargin};
        // NONE makes the blit copy colour and alpha unchanged. With blending, the pixels would be
        // mixed with the transparent target.
        SDL_SetSurfaceBlendMode(surf_, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(surf_, &r, out, nullptr);
        const bool ok = IMG_SavePNG(out, path.c_str()) == 0;
        SDL_FreeSurface(out);
        std::printf("wrote %s\n", path.c_str());
        return ok;
    }
    SDL_Surface* surface() { return surf_; }

private:
    static constexpr int kMargin = 12, kGap = 10;
    int width_;
    Uint32 bg_;
    SDL_Surface* surf_;
    // The pen: where the next cell's top left corner goes, and the height of the tallest cell so
    // far in this row, label included.
    int x_ = kMargin, y_ = kMargin, rowH_ = 0;
};

// ---------------------------------------------------------------- per-file checks
struct Stats {
    // The starting values are chosen so that the first visible pixel replaces all four bounds. If
    // there is none, maxX stays -1, which checkAll reads as an empty picture.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    size_t opaqueColours = 0;
    int opaque = 0;
};

// Scans every pixel once for the bounding box of what is visible and the number of distinct solid
// colours. It reads four bytes per pixel in r, g, b, a order, so it must only be given surfaces in
// that layout.
Stats measure(SDL_Surface* s) {
    Stats st;
    std::set<Uint32> colours;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // Steps by pitch and not by w * 4, because SDL may pad the rows.
        const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const Uint8* p = row + x * 4;  // RGBA32: bytes r, g, b, a
            // Alpha of 16 or less is ignored, so a faint outer glow or antialiasing fringe does
            // not widen the box.
            if (p[3] > 16) {
                st.minX = std::min(st.minX, x);
                st.maxX = std::max(st.maxX, x);
                st.minY = std::min(st.minY, y);
                st.maxY = std::max(st.maxY, y);
            }
            // Colours are counted only where the pixel is nearly opaque, so soft edges do not add
            // to the count. A flat fill yields few colours and a gradient many, which is what the
            // FLAT? note is based on.
            if (p[3] > 200) {
                ++st.opaque;
                colours.insert((Uint32(p[0]) << 16) | (Uint32(p[1]) << 8) | p[2]);
            }
        }
    }
    SDL_UnlockSurface(s);
    st.opaqueColours = colours.size();
    return st;
}

// Tests each required file at 128 x 128 and prints one line for it, then lists SVG files in the
// directory that nobody asked for. Missing, broken and empty files set g_failed; the notes for
// small or flat art and the extra files are for the reader and leave the exit status alone.
void checkAll() {
    std::set<std::string> known;
    for (const Required& r : kRequired) {
        // Recorded before the tests, so a broken file that is present is not also reported as
        // extra in the second loop.
        known.insert(r.name);
        const std::string path = g_artDir + "/" + r.name + ".svg";
        // Tested separately because loadSvg returns nullptr both for an absent file and for one
        // that does not parse, and the report tells the two apart.
        if (!fs::exists(path)) {
            std::printf("MISSING  %s.svg\n", r.name);
            g_failed = true;
            continue;
        }
        SDL_Surface* s = loadSvg(path, 128, 128);
        if (!s) {
            std::printf("BROKEN   %s.svg: %s\n", r.name, IMG_GetError());
            g_failed = true;
            continue;
        }
        const Stats st = measure(s);
        std::string note;
        if (st.maxX < 0) {
            note = "EMPTY";
            g_failed = true;
        }
        if (r.kind == Kind::Ball) {
            // A ball fills about 4..124 of its 128 box; its body is a gradient.
            if (st.minX > 8 || st.minY > 8 || st.maxX < 119 || st.maxY < 119) note += " small";
            // Counts distinct solid colours from measure; 59 or fewer in the whole picture earn
            // the note. The question mark fits a hint: it does not set g_failed.
            if (st.opaqueColours < 60) note += " FLAT?";
        }
        if (r.kind == Kind::Background && st.opaqueColours < 60) note += " FLAT?";
        std::printf("ok       %-24s %3dx%-3d box %3d,%3d..%3d,%3d colours %5zu %s\n", r.name,
                    s->w, s->h, st.minX, st.minY, st.maxX, st.maxY, st.opaqueColours,
                    note.c_str());
        SDL_FreeSurface(s);
    }
    for (const auto& e : fs::directory_iterator(g_artDir)) {
        if (e.path().extension() != ".svg") continue;
        if (!known.contains(e.path().stem().string()))
            std::printf("extra    %s (not in the required list)\n", e.path().filename().c_str());
    }
}

// ---------------------------------------------------------------- sheets
const std::array<const char*, 6> kColours = {"blue", "green", "red", "violet", "yellow", "orange"};

// Draws the ball-sized art at one size. main calls it with 96 and with 34, the latter close to the
// 33 pixel ball that mockScreen computes at scale 1.
void ballsSheet(const std::string& out, int size) {
    // Leaves 8 pixels around the art on each side: cells of 112 for size 96 and of 50 for size 34.
    const int c = size + 16;
    Sheet sh(size >= 64 ? 1180 : 760, 0x808080);
    sh.title("plain balls");
    for (auto col : kColours) sh.cell({{std::string("ball_") + col, size, size}}, c, c, col);
    sh.title("symbols alone and over their balls");
    for (auto col : kColours) sh.cell({{std::string("symbol_") + col, size, size}}, c, c, col, 0x505058);
    for (auto col : kColours)
        sh.cell({{std::string("ball_") + col, size, size}, {std::string("symbol_") + col, size, size}},
                c, c, col);
    sh.title("special balls");
    for (auto n : {"ball_random", "ball_unbreakable", "ball_breakable_1", "ball_breakable_2",
                   "ball_lightning", "ball_cloud", "ball_center"})
        sh.cell({{n, size, size}}, c, c, std::string(n).substr(5));
    sh.title("power-up balls");
    for (auto n : {"powerup_fire", "powerup_grow", "powerup_water", "powerup_triple"})
        sh.cell({{n, size, size}}, c, c, std::string(n).substr(8));
    sh.title("animals, bubble, animals in coloured bubbles");
    for (int i = 1; i <= 6; ++i) sh.cell({{"animal_" + std::to_string(i), size, size}}, c, c, "animal_" + std::to_string(i));
    sh.cell({{"cub_bubble", size, size}}, c, c, "bubble");
    for (int i = 1; i <= 6; ++i) {
        // Colours count from 0 and animal files from 1, so animal_1 is paired with blue and
        // animal_6 with orange. Layer order matters: ball, animal, then the bubble over both.
        std::string col = kColours[static_cast<size_t>(i - 1)];
        sh.cell({{"ball_" + col, size, size}, {"animal_" + std::to_string(i), size, size},
                 {"cub_bubble", size, size}},
                c, c, col);
    }
    // Keeps the parachute's 128:160 proportion: 96 gives 120 and 34 gives 42. The animal is
    // shifted down by half the difference, 12 pixels for 96, so that its bottom edge meets the
    // bottom of the parachute picture.
    const int ph = size * 160 / 128;
    sh.cell({{"parachute", size, ph}, {"animal_3", size, size, 0, (ph - size) / 2}}, c, ph + 8, "parachute");
    sh.cell({{"parachute", size, ph}}, c, ph + 8, "parachute");
    sh.save(out);
}

void uiSheet(const std::string& out) {
    Sheet sh(1400, 0x808080);
    sh.title("panel and buttons");
    // Offsets count from the centre of the cell. The panel's top edge is at -160, and the header,
    // 60 high at -150, covers -180 to -120, so it overhangs the panel by 20 pixels.
    sh.cell({{"panel", 256, 320}, {"panel_header", 240, 60, 0, -150}, {"button_green", 128, 48, 0, 110}}, 270, 340, "panel+header");
    sh.cell({{"panel", 256, 320}}, 270, 340, "panel");
    sh.cell({{"panel_header", 256, 64}}, 270, 80, "panel_header");
    for (auto n : {"button_green", "button_blue", "button_red", "button_yellow"}) sh.cell({{n, 192, 72}}, 200, 80, n);
    sh.cell({{"button_round", 96, 96}}, 110, 110, "round");
    sh.cell({{"button_close", 72, 72}}, 110, 110, "close");
    sh.cell({{"button_swap", 96, 96}}, 110, 110, "swap");
    sh.title("collectables");
    for (auto n : {"star_full", "star_empty", "heart", "gem", "lock", "coin", "target_star", "bar_star_mark"})
        sh.cell({{n, 96, 96}}, 110, 110, n);
    sh.cell({{"icon_perfect", 96, 96}}, 110, 110, "perfect");
    sh.title("progress bar");
    sh.cell({{"bar_bg", 384, 36}}, 400, 48, "bar_bg");
    sh.cell({{"bar_fill", 384, 36}}, 400, 48, "bar_fill");
    sh.cell({{"bar_bg", 384, 36}, {"bar_fill", 384, 36}, {"bar_star_mark", 40, 40, 40, 0}, {"bar_star_mark", 40, 40, 120, 0}}, 400, 56, "bar");
    sh.title("map");
    for (auto n : {"map_level_open", "map_level_locked", "map_level_current"}) sh.cell({{n, 96, 96}}, 110, 110, n);
    sh.cell({{"map_level_locked", 96, 96}, {"lock", 48, 48, 0, 0}}, 110, 110, "locked+lock");
    sh.cell({{"map_path_dot", 32, 32}}, 48, 110, "dot");
    sh.cell({{"map_marker", 96, 120}}, 110, 130, "marker");
    sh.title("launcher area");
    sh.cell({{"launcher", 256, 192}, {"ball_red", 80, 80, 0, -36}}, 270, 200, "launcher+ball");
    sh.cell({{"launcher", 256, 192}}, 270, 200, "launcher");
    sh.cell({{"character_idle", 144, 192}}, 150, 200, "idle");
    sh.cell({{"character_throw", 144, 192}}, 150, 200, "throw");
    sh.cell({{"pot", 160, 128}}, 170, 140, "pot");
    sh.newRow();
    for (auto n : {"lamp_fire", "lamp_grow", "lamp_water", "lamp_triple"}) sh.cell({{n, 96, 120}}, 110, 130, n);
    for (auto n : {"lamp_fire", "lamp_water"}) sh.cell({{"lamp_glow", 128, 128}, {n, 96, 120}}, 140, 140, "lit");
    sh.cell({{"lamp_glow", 128, 128}}, 140, 140, "glow");
    sh.title("strips");
    sh.cell({{"wall_side", 32, 512}}, 40, 520, "wall");
    // The offset equals the picture's height, so the second copy starts exactly where the first
    // ends and a visible seam would show. The water wave below does the same sideways with 512.
    sh.cell({{"leaf_column", 48, 192}, {"leaf_column", 48, 192, 0, 192}}, 60, 400, "leaf2x");
    sh.cell({{"lightning_bolt", 48, 192}}, 60, 200, "bolt");
    sh.cell({{"top_border", 1024, 48}}, 1030, 56, "top_border");
    sh.cell({{"game_over_line", 1024, 16}}, 1030, 24, "game_over_line", 0x3a4a6a);
    sh.cell({{"water_wave", 512, 64}, {"water_wave", 512, 64, 512, 0}}, 1030, 70, "water_wave 2x");
    sh.save(out);
}

void iconsSheet(const std::string& out) {
    Sheet sh(1240, 0x808080);
    static const char* icons[] = {
        "icon_sound_on", "icon_sound_off", "icon_music_on", "icon_music_off", "icon_pause",
        "icon_play", "icon_settings", "icon_back", "icon_restart", "icon_map", "icon_close",
        "icon_plus", "icon_video", "icon_symbols", "icon_fullscreen", "icon_statistics", "icon_aim",
        "icon_colorball", "icon_switch", "icon_moreballs", "icon_moves", "icon_target",
        "icon_facebook_generic", "icon_perfect"};
    sh.title("icons on button_round");
    // substr(5) drops "icon_". The 140 pixel cell leaves room for 17 letters, enough for the
    // longest remaining name, and eight cells fit in a row of this sheet, so the 24 icons fill
    // three rows.
    for (auto n : icons) sh.cell({{"button_round", 96, 96}, {n, 72, 72}}, 140, 100, std::string(n).substr(5));
    sh.title("icons alone at 48 px");
    for (auto n : icons) sh.cell({{n, 48, 48}}, 140, 52, std::string(n).substr(5), 0x4a6a9a);
    sh.title("icons on small buttons at 40 px");
    for (auto n : icons) sh.cell({{"button_round", 40, 40}, {n, 30, 30}}, 60, 44, "");
    sh.save(out);
}

void effectsSheet(const std::string& out) {
    Sheet sh(1100, 0x3a4a6a);
    sh.title("particles at 32 and 64");
    for (auto n : {"particle_spark", "particle_flame", "particle_water", "particle_leaf", "particle_burst", "aim_dot"}) {
        sh.cell({{n, 32, 32}}, 48, 70, "");
        sh.cell({{n, 64, 64}}, 80, 70, std::string(n).substr(0, 14));
    }
    sh.title("effects");
    sh.cell({{"aim_boost_effect", 128, 128}}, 140, 140, "aim_boost");
    sh.cell({{"aim_boost_effect", 128, 128}, {"ball_blue", 80, 80}}, 140, 140, "aim+ball");
    sh.cell({{"ripple_ring", 128, 128}}, 140, 140, "ripple");
    sh.cell({{"flame_decoration", 64, 96}}, 80, 140, "flame");
    // The flame is drawn first and reaches from -88 to 8, the ball from -2 to 62, so the ball
    // covers the lower 10 pixels of the flame's box.
    sh.cell({{"flame_decoration", 64, 96, 0, -40}, {"powerup_fire", 64, 64, 0, 30}}, 90, 160, "trail");
    sh.cell({{"lightning_bolt", 64, 256}}, 80, 260, "bolt");
    sh.cell({{"leaf_column", 64, 256}}, 80, 260, "leaf");
    sh.cell({{"water_wave", 512, 64}}, 520, 80, "wave");
    sh.save(out);
}

// A mock of the play screen at 360x640 times `k`, to judge readability and crispness.
SDL_Surface* mockScreen(int k) {
    // Positions below are written in 360 x 640 units and multiplied by k, so each k gives the same
    // picture with the art rasterised anew at the larger size. The caller frees the returned
    // surface. Drawing order is depth order, back to front.
    const int W = 360 * k, H = 640 * k;
    SDL_Surface* s = newSurface(W, H);
    fillRect(s, 0, 0, W, H, 0);
    put(s, "bg_1", W, H, W / 2, H / 2);
    const int wallW = 14 * k;
    // The height is 16 times the width, the same ratio as the 32 x 512 wall cell in uiSheet.
    // Centred 80 units above the middle, a wall spans 128 to 352 units.
    put(s, "wall_side", wallW, wallW * 16, wallW / 2, H / 2 - 80 * k);
    put(s, "wall_side", wallW, wallW * 16, W - wallW / 2, H / 2 - 80 * k);
    // Half the strip's height is added to the centre so that its top edge lies at 60 units: for k
    // = 1 the strip is 16 high and centred at 68.
    put(s, "top_border", W, W * 48 / 1024, W / 2, 60 * k + W * 24 / 1024);
    // head-up display
    put(s, "bar_bg", 200 * k, 19 * k, W / 2, 26 * k);
    put(s, "bar_fill", 200 * k, 19 * k, W / 2 - 0 * k, 26 * k);
    put(s, "bar_star_mark", 22 * k, 22 * k, W / 2 + 0 * k, 26 * k);
    put(s, "bar_star_mark", 22 * k, 22 * k, W / 2 + 50 * k, 26 * k);
    put(s, "button_round", 36 * k, 36 * k, 24 * k, 26 * k);
    put(s, "icon_pause", 26 * k, 26 * k, 24 * k, 26 * k);
    put(s, "heart", 28 * k, 28 * k, W - 26 * k, 26 * k);
    // field: 10 balls per row, rows offset by half a ball
    const int d = (W - 2 * wallW) / 10;
    // even rows hold 10 balls, odd rows 9 (shifted by half a ball)
    static const char* pattern[] = {
        "1123344556", "12s33c455", "6612r23341", "55x6u1b22", "4445566112", "3L4c5u661", "2233445511",
    };
    // Counts only the plain balls, over all rows, to decide which of them also show their symbol.
    int colour = 0;
    for (int row = 0; row < 7; ++row) {
        const int off = (row % 2) ? d / 2 : 0;
        const char* p = pattern[row];
        for (int i = 0; p[i]; ++i) {
            // Rows are 0.87 of a diameter apart and shifted by half a ball, which is about the
            // spacing at which round balls in neighbouring rows touch. With k = 1, d is 33, so the
            // first ball of row 1 is centred at x = 14 + 16 + 16 = 46 and y = 72 + 16 + 28 = 116.
            const int cx = wallW + off + d / 2 + i * d, cy = 72 * k + d / 2 + row * (d * 87 / 100);
            const char ch = p[i];
            std::string name;
            // Digits 1 to 6 index kColours from blue to orange, so no other character may reach
            // this branch.
            if (ch >= '1' && ch <= '6') {
                std::string col = kColours[static_cast<size_t>(ch - '1')];
                put(s, "ball_" + col, d, d, cx, cy);
                // Every third plain ball gets its symbol, starting with the first, so both looks
                // can be compared side by side. The counter advances for each plain ball whether
                // or not a symbol is drawn.
                if ((colour++ % 3) == 0) put(s, "symbol_" + col, d, d, cx, cy);
            } else if (ch == 'c') {
                // Colour and animal both follow the row number: the 'c' in row 1 is animal_2 in a
                // green ball, the one in row 5 animal_6 in an orange ball.
                std::string col = kColours[static_cast<size_t>(row % 6)];
                put(s, "ball_" + col, d, d, cx, cy);
                put(s, "animal_" + std::to_string(row % 6 + 1), d, d, cx, cy);
                put(s, "cub_bubble", d, d, cx, cy);
            } else {
                // The final case catches any letter not named here, and 'L' in the pattern relies
                // on it to become powerup_fire.
                const char* n = ch == 's' ? "target_star" : ch == 'r' ? "ball_random"
                              : ch == 'x' ? "ball_unbreakable" : ch == 'u' ? "ball_lightning"
                              : ch == 'b' ? "ball_breakable_2" : "powerup_fire";
                put(s, n, d, d, cx, cy);
            }
        }
    }
    put(s, "game_over_line", W - 2 * wallW, 8 * k, W / 2, 420 * k);
    // aim dots from the launcher upward
    for (int i = 1; i < 12; ++i) put(s, "aim_dot", 10 * k, 10 * k, W / 2 - i * 9 * k, 545 * k - i * 20 * k);
    put(s, "launcher", 128 * k, 96 * k, W / 2, 580 * k);
    put(s, "ball_green", d, d, W / 2, 562 * k);
    put(s, "aim_boost_effect", d * 2, d * 2, W / 2, 562 * k);
    put(s, "character_throw", 60 * k, 80 * k, W / 2 - 84 * k, 582 * k);
    put(s, "button_swap", 40 * k, 40 * k, W / 2 + 84 * k, 600 * k);
    put(s, "ball_orange", d * 8 / 10, d * 8 / 10, W / 2 + 50 * k, 615 * k);
    const char* lamps[] = {"lamp_fire", "lamp_grow", "lamp_water", "lamp_triple"};
    for (int i = 0; i < 4; ++i) {
        // The lamps stand in pairs mirrored about the middle: for k = 1 at x = 22 and 56 on the
        // left, 304 and 338 on the right.
        const int x = i < 2 ? 22 * k + i * 34 * k : W - 22 * k - (3 - i) * 34 * k;
        // Lights only the third lamp. The glow is drawn first so that it shines from behind the
        // lamp.
        if (i == 2) put(s, "lamp_glow", 52 * k, 52 * k, x, 480 * k);
        put(s, lamps[i], 32 * k, 40 * k, x, 480 * k);
    }
    put(s, "pot", 56 * k, 45 * k, 40 * k, 612 * k);
    put(s, "pot", 56 * k, 45 * k, W - 40 * k, 612 * k);
    put(s, "animal_2", 36 * k, 36 * k, 300 * k, 520 * k);
    put(s, "parachute", 36 * k, 45 * k, 300 * k, 520 * k - 4 * k);
    return s;
}

// Draws the level map with the first level at the bottom. Path dots come before the level discs,
// so a disc covers any dot it overlaps. The caller frees the surface.
SDL_Surface* mockMap(int k) {
    const int W = 360 * k, H = 640 * k;
    SDL_Surface* s = newSurface(W, H);
    put(s, "bg_map", W, H, W / 2, H / 2);
    const int pts[][2] = {{180, 600}, {250, 540}, {200, 470}, {110, 420}, {150, 340}, {250, 290}, {200, 210}, {110, 150}, {170, 70}};
    // Places three dots between each pair of neighbouring levels, at one, two and three quarters
    // of the way; the ends are left to the discs. From (180, 600) to (250, 540) the first dot is
    // at (197, 585). The division happens before the multiplication by k, so dots keep their
    // relative places at every scale.
    for (int i = 0; i + 1 < 9; ++i)
        for (int t = 1; t < 4; ++t)
            put(s, "map_path_dot", 9 * k, 9 * k, (pts[i][0] * (4 - t) + pts[i + 1][0] * t) / 4 * k,
                (pts[i][1] * (4 - t) + pts[i + 1][1] * t) / 4 * k);
    for (int i = 0; i < 9; ++i) {
        // Levels 0 to 3 are open, 4 is the current one and the rest are locked. The same split
        // decides below who gets a lock and who gets stars.
        const char* n = i < 4 ? "map_level_open" : i == 4 ? "map_level_current" : "map_level_locked";
        put(s, n, 44 * k, 44 * k, pts[i][0] * k, pts[i][1] * k);
        if (i > 4) put(s, "lock", 22 * k, 22 * k, pts[i][0] * k, pts[i][1] * k);
        if (i < 4)
            for (int j = -1; j <= 1; ++j)
                put(s, j <= i % 3 - 1 ? "star_full" : "star_empty", 14 * k, 14 * k,
                    (pts[i][0] + j * 13) * k, (pts[i][1] + 24 - (j == 0 ? 3 : 0)) * k);
    }
    // The marker is 50 units high and centred 42 above the current level, so its lower edge ends
    // 17 above the disc's centre and overlaps the disc of radius 22 a little.
    put(s, "map_marker", 40 * k, 50 * k, pts[4][0] * k, (pts[4][1] - 42) * k);
    return s;
}

SDL_Surface* mockPopup(int k) {
    const int W = 360 * k, H = 640 * k;
    SDL_Surface* s = newSurface(W, H);
    put(s, "bg_4", W, H, W / 2, H / 2);
    put(s, "panel", 280 * k, 350 * k, W / 2, H / 2 + 10 * k);
    put(s, "panel_header", 280 * k, 70 * k, W / 2, H / 2 - 160 * k);
    put(s, "button_close", 40 * k, 40 * k, W / 2 + 124 * k, H / 2 - 150 * k);
    // Shows two stars earned and one not. The middle star is larger and 10 units higher than its
    // neighbours.
    for (int j = -1; j <= 1; ++j)
        put(s, j < 1 ? "star_full" : "star_empty", (j == 0 ? 72 : 56) * k, (j == 0 ? 72 : 56) * k,
            W / 2 + j * 66 * k, H / 2 - 80 * k - (j == 0 ? 10 * k : 0));
    put(s, "button_green", 180 * k, 68 * k, W / 2, H / 2 + 120 * k);
    put(s, "icon_play", 44 * k, 44 * k, W / 2, H / 2 + 117 * k);
    const char* boosts[] = {"icon_aim", "icon_colorball", "icon_switch"};
    // Three boosts 76 units apart, with the middle one on the panel's centre line. Each icon is
    // drawn at the same centre as its round button, after it.
    for (int i = 0; i < 3; ++i) {
        put(s, "button_round", 60 * k, 60 * k, W / 2 + (i - 1) * 76 * k, H / 2 + 20 * k);
        put(s, boosts[i], 44 * k, 44 * k, W / 2 + (i - 1) * 76 * k, H / 2 + 20 * k);
    }
    put(s, "button_blue", 100 * k, 38 * k, W / 2 - 60 * k, H / 2 + 185 * k);
    put(s, "button_yellow", 100 * k, 38 * k, W / 2 + 60 * k, H / 2 + 185 * k);
    put(s, "gem", 26 * k, 26 * k, W / 2 + 35 * k, H / 2 + 184 * k);
    put(s, "coin", 26 * k, 26 * k, W / 2 - 85 * k, H / 2 + 184 * k);
    return s;
}

// Writes the surface as it is, alpha included, and leaves it to the caller to free.
bool saveSurface(SDL_Surface* s, const std::string& path) {
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    std::printf("wrote %s\n", path.c_str());
    return ok;
}

void backgroundsSheet(const std::string& out) {
    Sheet sh(1500, 0x404040);
    sh.title("backgrounds");
    for (auto n : {"bg_1", "bg_2", "bg_3", "bg_4"}) sh.cell({{n, 270, 480}}, 270, 480, n);
    // Two copies of 480, centred 240 above and below the middle, meet at the centre of the 960
    // high cell, which shows how the map joins when repeated vertically.
    sh.cell({{"bg_map", 270, 480, 0, -240}, {"bg_map", 270, 480, 0, 240}}, 270, 960, "bg_map tiled");
    sh.save(out);
}

// Crops a w x h window at (x, y) out of s.
SDL_Surface* crop(SDL_Surface* s, int x, int y, int w, int h) {
    // The result belongs to the caller. If the window reaches past s, the uncovered part stays
    // transparent, because only the overlap is copied.
    SDL_Surface* c = newSurface(w, h);
    SDL_Rect r{x, y, w, h};
    // Copies alpha unchanged instead of blending, and stays set on s afterwards; blit sets its own
    // mode before drawing, so later blits of s are not affected.
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(s, &r, c, nullptr);
    return c;
}

// Composes one picture with a sample of nearly all the art, with the mock screens on top. Most
// cells below have empty labels because they are small and closely packed.
void overview(const std::string& out) {
    Sheet sh(1560, 0x6e7480);
    sh.title("glimmer pop art");
    SDL_Surface* m1 = mockScreen(1);
    SDL_Surface* m2 = mockMap(1);
    SDL_Surface* m3 = mockPopup(1);
    sh.blitAt(m1, "play screen 360x640");
    sh.blitAt(m2, "map");
    sh.blitAt(m3, "popup");
    for (auto n : {"bg_1", "bg_2", "bg_3", "bg_4"}) sh.cell({{n, 90, 160}}, 90, 160, n);
    // The three mocks and four backgrounds fit in one row: the last background starts at 1422 and
    // ends at 1512 of 1560. Breaking here puts the balls below the 640 high mocks and not beside
    // them.
    sh.newRow();
    const int b = 64, c = 72;
    for (auto col : kColours) sh.cell({{std::string("ball_") + col, b, b}}, c, c, col);
    for (auto col : kColours)
        sh.cell({{std::string("ball_") + col, b, b}, {std::string("symbol_") + col, b, b}}, c, c, "");
    for (auto n : {"ball_random", "ball_unbreakable", "ball_breakable_1", "ball_breakable_2",
                   "ball_lightning", "ball_cloud", "ball_center", "powerup_fire", "powerup_grow",
                   "powerup_water", "powerup_triple"})
        sh.cell({{n, b, b}}, c, c, "");
    for (int i = 1; i <= 6; ++i)
        sh.cell({{std::string("ball_") + kColours[static_cast<size_t>(i - 1)], b, b},
                 {"animal_" + std::to_string(i), b, b}, {"cub_bubble", b, b}},
                c, c, "");
    for (auto n : {"lamp_fire", "lamp_grow", "lamp_water", "lamp_triple"}) sh.cell({{n, 64, 80}}, c, 84, "");
    sh.cell({{"character_idle", 72, 96}}, 76, 96, "");
    sh.cell({{"character_throw", 72, 96}}, 76, 96, "");
    sh.cell({{"launcher", 128, 96}}, 130, 96, "");
    sh.cell({{"pot", 80, 64}}, 84, 84, "");
    sh.cell({{"map_marker", 64, 80}}, c, 84, "");
    for (auto n : {"map_level_open", "map_level_current", "map_level_locked"}) sh.cell({{n, b, b}}, c, c, "");
    for (auto n : {"star_full", "star_empty", "heart", "gem", "lock", "coin", "target_star", "icon_perfect"})
        sh.cell({{n, b, b}}, c, c, "");
    for (auto n : {"button_green", "button_blue", "button_red", "button_yellow"}) sh.cell({{n, 128, 48}}, 132, 56, "");
    static const char* icons[] = {
        "icon_sound_on", "icon_sound_off", "icon_music_on", "icon_music_off", "icon_pause",
        "icon_play", "icon_settings", "icon_back", "icon_restart", "icon_map", "icon_close",
        "icon_plus", "icon_video", "icon_symbols", "icon_fullscreen", "icon_statistics", "icon_aim",
        "icon_colorball", "icon_switch", "icon_moreballs", "icon_moves", "icon_target",
        "icon_facebook_generic"};
    for (auto n : icons) sh.cell({{"button_round", 60, 60}, {n, 44, 44}}, 64, 64, "");
    sh.cell({{"button_close", 60, 60}}, 64, 64, "");
    sh.cell({{"button_swap", 60, 60}}, 64, 64, "");
    for (auto n : {"particle_spark", "particle_flame", "particle_water", "particle_leaf", "particle_burst"})
        sh.cell({{n, 40, 40}}, 44, 44, "", 0x3a4a6a);
    sh.cell({{"aim_boost_effect", 64, 64}}, c, c, "", 0x3a4a6a);
    sh.cell({{"ripple_ring", 64, 64}}, c, c, "", 0x3a4a6a);
    sh.save(out);
    // The mocks were made for this sheet and are not in g_cache, so the final loop in main would
    // not free them.
    SDL_FreeSurface(m1);
    SDL_FreeSurface(m2);
    SDL_FreeSurface(m3);
}

}  // namespace

int main(int argc, char** argv) {
    // Five arguments after the program name are needed for this mode. It works on the given path
    // directly and returns before g_artDir or the cache is used.
    if (argc == 6 && std::string_view(argv[1]) == "--one") {
        SDL_Surface* s = loadSvg(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
        if (!s) {
            std::fprintf(stderr, "cannot rasterise %s: %s\n", argv[2], IMG_GetError());
            return 1;
        }
        const Stats st = measure(s);
        std::printf("%dx%d colours %zu\n", s->w, s->h, st.opaqueColours);
        return IMG_SavePNG(s, argv[5]) == 0 ? 0 : 1;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: artcheck ART_DIR OUT_DIR [OVERVIEW.png]\n"
                             "       artcheck --one FILE.svg W H OUT.png\n");
        return 2;
    }
    g_artDir = argv[1];
    const std::string out = argv[2];
    // Creates parent directories too and accepts an existing one. It has to come before the
    // sheets, since saving a PNG does not create directories. The path of the optional overview is
    // not covered by this.
    fs::create_directories(out);
    // Runs first so the report precedes the sheets. A failure does not stop the run: the sheets
    // are still drawn, with gaps where art could not be loaded.
    checkAll();
    ballsSheet(out + "/balls.png", 96);
    ballsSheet(out + "/balls_small.png", 34);
    uiSheet(out + "/ui.png");
    iconsSheet(out + "/icons.png");
    effectsSheet(out + "/effects.png");
    backgroundsSheet(out + "/backgrounds.png");
    for (int k : {1, 4}) {
        SDL_Surface* m = mockScreen(k);
        saveSurface(m, out + "/mock_play_x" + std::to_string(k) + ".png");
        if (k == 4) {
            // At k = 4 the mock is 1440 x 2560, so this window of 860 rows from 1700 ends exactly
            // at the bottom edge and holds the launcher area. The second crop, rows 200 to 1100,
            // holds the upper field.
            SDL_Surface* c = crop(m, 0, 1700, 1440, 860);
            saveSurface(c, out + "/mock_play_x4_bottom.png");
            SDL_FreeSurface(c);
            c = crop(m, 0, 200, 1440, 900);
            saveSurface(c, out + "/mock_play_x4_top.png");
            SDL_FreeSurface(c);
        }
        SDL_FreeSurface(m);
    }
    SDL_Surface* mm = mockMap(1);
    saveSurface(mm, out + "/mock_map.png");
    SDL_FreeSurface(mm);
    SDL_Surface* mp = mockPopup(1);
    saveSurface(mp, out + "/mock_popup.png");
    SDL_FreeSurface(mp);
    if (argc > 3) overview(argv[3]);
    // Entries for art that failed to load are nullptr, which SDL_FreeSurface accepts. This must
    // stay after the last drawing call, as the map keeps the freed pointers.
    for (auto& [k, s] : g_cache) SDL_FreeSurface(s);
    return g_failed ? 1 : 0;
}
