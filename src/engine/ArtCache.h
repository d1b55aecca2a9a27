#pragma once
// Rasterised pictures kept on disk between runs ($XDG_CACHE_HOME/glimmer-pop/art), so that a
// start shows its first frame without rasterising its SVGs again. An entry is keyed by the
// picture's file (path, size and modification time), the size it was rasterised at, how it was
// fitted to that size, and the game's version; anything else is a miss. Entries are written
// whole to a temporary file and renamed, so a reader never sees half of one.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct CachedPicture {
    int width = 0, height = 0;
    bool opaque = false;
    std::vector<std::uint32_t> pixels;  // ARGB8888, rows top to bottom, no padding
};

class ArtCache {
public:
    // An empty folder: a cache that keeps nothing.
    explicit ArtCache(std::filesystem::path folder = {}, std::string version = {});

    bool enabled() const { return !folder_.empty(); }
    const std::filesystem::path& folder() const { return folder_; }

    std::optional<CachedPicture> load(const std::filesystem::path& file, int width, int height, int fitting) const;
    void store(const std::filesystem::path& file, int width, int height, int fitting, const CachedPicture& picture) const;

    // $XDG_CACHE_HOME/glimmer-pop/art, or ~/.cache/glimmer-pop/art.
    static std::filesystem::path defaultFolder();

private:
    std::string keyOf(const std::filesystem::path& file, int width, int height, int fitting) const;
    std::filesystem::path entryPath(const std::string& key) const;

    std::filesystem::path folder_;
    std::string version_;
};

}  // namespace engine
