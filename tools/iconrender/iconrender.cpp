// Rasterises an SVG to square PNGs of the given sizes, for the desktop icons the install ships:
//   iconrender SOURCE.svg OUTPUT_FOLDER NAME SIZE...
// writes OUTPUT_FOLDER/SIZExSIZE/apps/NAME.png (the icon theme layout) for every size. Uses the same SVG reader as the game,
// so the icons look exactly as the art does in the game.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

bool renderOne(const char* source, const std::filesystem::path& out, int size) {
    SDL_RWops* rw = SDL_RWFromFile(source, "rb");
    if (!rw) return false;
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, size, size);
    SDL_RWclose(rw);
    if (!surface) return false;
    std::error_code ec;
    std::filesystem::create_directories(out.parent_path(), ec);
    const bool ok = surface->w == size && surface->h == size && IMG_SavePNG(surface, out.string().c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: iconrender SOURCE.svg OUTPUT_FOLDER NAME SIZE...\n");
        return 2;
    }
    int status = 0;
    for (int i = 4; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path out = std::filesystem::path(argv[2]) / folder / "apps" / (std::string(argv[3]) + ".png");
        if (size <= 0 || !renderOne(argv[1], out, size)) {
            std::fprintf(stderr, "iconrender: cannot render %s at %s: %s\n", argv[1], argv[i], SDL_GetError());
            status = 1;
        }
    }
    return status;
}
