#pragma once
// Rasterised pictures kept on disk between runs ($XDG_CACHE_HOME/glimmer-pop/art), so that a
// start shows its first frame without rasterising its SVGs again. An entry is keyed by the
// picture's file (path, size and modification time), the size it was rasterised at, how it was
// fitted to that size, and the game's version; anything else is a miss. Entries are written
// whole to a temporary file and renamed, so a reader never sees half of one. A start maps an
// entry's pixels straight from its file (`map`): no buffer to fill and copy again.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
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

class ArtCache;

// A cache entry's pixels, mapped read-only from its file for as long as this lives.
class MappedPicture {
public:
    ~MappedPicture();
    MappedPicture(MappedPicture&& other) noexcept;
    MappedPicture& operator=(MappedPicture&&) = delete;
    MappedPicture(const MappedPicture&) = delete;
    MappedPicture& operator=(const MappedPicture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    bool opaque() const { return opaque_; }
    // ARGB8888, rows top to bottom, no padding.
    const std::uint32_t* pixels() const;

private:
    friend class ArtCache;
    MappedPicture(void* mapping, std::size_t length, int width, int height, bool opaque, std::size_t pixelOffset);
    void describe(int width, int height, bool opaque, std::size_t pixelOffset);

    void* mapping_;
    std::size_t length_;
    int width_, height_;
    bool opaque_;
    std::size_t pixelOffset_;
};

class ArtCache {
public:
    // An empty folder: a cache that keeps nothing.
    explicit ArtCache(std::filesystem::path folder = {}, std::string version = {});

    bool enabled() const { return !folder_.empty(); }
    const std::filesystem::path& folder() const { return folder_; }

    std::optional<MappedPicture> map(const std::filesystem::path& file, int width, int height, int fitting) const;
    // A copy of what `map` finds.
    std::optional<CachedPicture> load(const std::filesystem::path& file, int width, int height, int fitting) const;
    void store(const std::filesystem::path& file, int width, int height, int fitting, const CachedPicture& picture) const;
    // The same from rows `pitch` bytes apart (a surface's).
    void store(const std::filesystem::path& file, int width, int height, int fitting, int pictureWidth,
               int pictureHeight, bool opaque, const void* rows, int pitch) const;

    // $XDG_CACHE_HOME/glimmer-pop/art, or ~/.cache/glimmer-pop/art.
    static std::filesystem::path defaultFolder();

private:
    std::string keyOf(const std::filesystem::path& file, int width, int height, int fitting) const;
    std::filesystem::path entryPath(const std::string& key) const;

    std::filesystem::path folder_;
    std::string version_;
};

// Writes cache entries on a thread of its own, in the order given, so that a frame which
// rasterises a picture does not also wait for its file to be written. What was given is written
// before the writer is destroyed.
class ArtCacheWriter {
public:
    ArtCacheWriter() = default;
    ~ArtCacheWriter();
    ArtCacheWriter(const ArtCacheWriter&) = delete;
    ArtCacheWriter& operator=(const ArtCacheWriter&) = delete;

    void post(std::function<void()> write);
    // Returns once everything posted so far is written.
    void flush();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace engine
