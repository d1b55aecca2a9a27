/*
 * Keeps rasterised pictures as one file per key: `store` writes a header, the full key, the
 * picture's size and its pixels, and `map` finds the entry again, checks each of those parts and
 * hands out the pixels in place. `load` is `map` plus a copy. Both sides build the key and the
 * pixel offset with the same helpers, so the file layout must change in both at once, together
 * with the magic. A failure on either side is silent: the reader gets a miss, the writer leaves no
 * entry. ArtCacheWriter runs posted jobs on one background thread, sharing its queue and flags
 * under a mutex.
 */
#include "engine/ArtCache.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>
#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Version 2: the pixels start on a 16-byte boundary, so they can be used where they are mapped.
constexpr char kMagic[4] = {'G', 'P', 'X', '2'};

// 64-bit FNV-1a. File names must come out the same in every run, which std::hash does not promise.
std::uint64_t fnv1a(const std::string& text) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Writes the value's bytes in the machine's own order, the order `readU32` expects.
template <class T>
void put(std::ofstream& out, T value) {
    out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

ArtCache::ArtCache(fs::path folder, std::string version) : folder_(std::move(folder)), version_(std::move(version)) {}

fs::path ArtCache::defaultFolder() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return fs::path(xdg) / "glimmer-pop" / "art";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".cache" / "glimmer-pop" / "art";
    return {};
}

// An empty key means the file could not be examined: `map` then misses and `store` does nothing.
// An edited file gets a new size or time, hence a new key, and its old entry is simply no longer
// found.
std::string ArtCache::keyOf(const fs::path& file, int width, int height, int fitting) const {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec) return {};
    const auto stamp = fs::last_write_time(file, ec);
    if (ec) return {};
    // The path is made absolute so that the same relative name used from two folders gives two
    // keys.
    return version_ + "|" + fs::absolute(file, ec).string() + "|" + std::to_string(size) + "|" +
           std::to_string(stamp.time_since_epoch().count()) + "|" + std::to_string(width) + "x" +
           std::to_string(height) + "|" + std::to_string(fitting);
}

// The name is 16 hex digits and ".px". Two keys with the same hash share a file, so the later
// store replaces the earlier; `map` compares the full key and never returns the other picture.
fs::path ArtCache::entryPath(const std::string& key) const {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.px", static_cast<unsigned long long>(fnv1a(key)));
    return folder_ / name;
}

namespace {

// Where an entry's pixels start: after its header, on a 16-byte boundary.
std::size_t pixelOffset(std::size_t keyLength) {
    const std::size_t header = sizeof kMagic + 4 + keyLength + 4 + 4 + 1;
    // Rounds up to a multiple of 16: a key of 100 bytes makes a header of 117, and the pixels
    // start at 128.
    return (header + 15) / 16 * 16;
}

// Copied out byte by byte because the key's length can leave the fields after it unaligned: with a
// key of 101 bytes the width sits at byte 109.
std::uint32_t readU32(const unsigned char* at) {
    std::uint32_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

}  // namespace

MappedPicture::MappedPicture(void* mapping, std::size_t length, int width, int height, bool opaque,
                             std::size_t pixelOffset)
    : mapping_(mapping), length_(length), width_(width), height_(height), opaque_(opaque), pixelOffset_(pixelOffset) {}

MappedPicture::~MappedPicture() {
    if (mapping_) munmap(mapping_, length_);
}

// The source gives up its mapping, so its destructor does not unmap pixels the new object still
// shows.
MappedPicture::MappedPicture(MappedPicture&& other) noexcept
    : mapping_(std::exchange(other.mapping_, nullptr)),
      length_(other.length_),
      width_(other.width_),
      height_(other.height_),
      opaque_(other.opaque_),
      pixelOffset_(other.pixelOffset_) {}

void MappedPicture::describe(int width, int height, bool opaque, std::size_t pixelOffset) {
    width_ = width;
    height_ = height;
    opaque_ = opaque;
    pixelOffset_ = pixelOffset;
}

const std::uint32_t* MappedPicture::pixels() const {
    return reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(mapping_) + pixelOffset_);
}

std::optional<MappedPicture> ArtCache::map(const fs::path& file, int width, int height, int fitting) const {
    if (!enabled()) return std::nullopt;
    const std::string key = keyOf(file, width, height, fitting);
    if (key.empty()) return std::nullopt;
    const int fd = ::open(entryPath(key).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    const bool sized = ::fstat(fd, &st) == 0 && st.st_size > 0;
    const auto length = sized ? static_cast<std::size_t>(st.st_size) : 0;
    // Read in whole now: every pixel is about to be copied into a texture.
    void* mapping = sized ? ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0) : MAP_FAILED;
    ::close(fd);
    // A mapping outlives the descriptor it was made from, so closing the file first is fine.
    if (mapping == MAP_FAILED) return std::nullopt;
    // Owns the mapping from here: a miss unmaps it.
    MappedPicture mapped(mapping, length, 0, 0, false, 0);
    const auto* bytes = static_cast<const unsigned char*>(mapping);
    const std::size_t fixed = sizeof kMagic + 4;
    if (length < fixed || std::memcmp(bytes, kMagic, sizeof kMagic) != 0) return std::nullopt;
    const std::uint32_t keyLength = readU32(bytes + sizeof kMagic);
    // The 9 bytes after the key are width, height and the opaque flag. The length is tested before
    // the key is compared, so the comparison stays inside the mapping.
    if (keyLength != key.size() || length < fixed + keyLength + 9 ||
        std::memcmp(bytes + fixed, key.data(), keyLength) != 0)
        return std::nullopt;
    const unsigned char* size = bytes + fixed + keyLength;
    const std::uint32_t w = readU32(size), h = readU32(size + 4);
    // The bound also keeps the size computed below small: 16384 x 16384 pixels of 4 bytes are 1
    // GiB.
    if (w == 0 || h == 0 || w > 16384 || h > 16384) return std::nullopt;
    const std::size_t offset = pixelOffset(keyLength);
    // A short (or long) entry is a damaged one.
    if (length != offset + static_cast<std::size_t>(w) * h * sizeof(std::uint32_t)) return std::nullopt;
    // The size comes from the entry, not from the arguments: the stored picture may be smaller or
    // larger than the size asked for.
    mapped.describe(static_cast<int>(w), static_cast<int>(h), size[8] != 0, offset);
    return mapped;
}

std::optional<CachedPicture> ArtCache::load(const fs::path& file, int width, int height, int fitting) const {
    auto mapped = map(file, width, height, fitting);
    if (!mapped) return std::nullopt;
    CachedPicture picture{mapped->width(), mapped->height(), mapped->opaque(), {}};
    picture.pixels.assign(mapped->pixels(), mapped->pixels() + static_cast<std::size_t>(picture.width) * picture.height);
    return picture;
}

void ArtCache::store(const fs::path& file, int width, int height, int fitting, const CachedPicture& picture) const {
    // The overload below reads height rows from a bare pointer, so the vector must hold exactly
    // that many pixels.
    if (picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height) return;
    store(file, width, height, fitting, picture.width, picture.height, picture.opaque, picture.pixels.data(),
          picture.width * 4);
}

void ArtCache::store(const fs::path& file, int width, int height, int fitting, int pictureWidth, int pictureHeight,
                     bool opaque, const void* rows, int pitch) const {
    if (!enabled() || pictureWidth <= 0 || pictureHeight <= 0 || pitch < pictureWidth * 4) return;
    const std::string key = keyOf(file, width, height, fitting);
    if (key.empty()) return;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    const fs::path target = entryPath(key);
    // The process id keeps two running games from writing into the same temporary file. It lies in
    // the target's folder because a rename cannot cross file systems.
    const fs::path temporary = target.string() + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return;
        out.write(kMagic, 4);
        put(out, static_cast<std::uint32_t>(key.size()));
        out.write(key.data(), static_cast<std::streamsize>(key.size()));
        put(out, static_cast<std::uint32_t>(pictureWidth));
        put(out, static_cast<std::uint32_t>(pictureHeight));
        put(out, static_cast<std::uint8_t>(opaque ? 1 : 0));
        const std::size_t written = sizeof kMagic + 4 + key.size() + 4 + 4 + 1;
        // Zeros up to the pixel offset, at most 15 of them. For a key of 100 bytes, 117 are
        // written and 11 follow.
        out.write("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", static_cast<std::streamsize>(pixelOffset(key.size()) - written));
        for (int y = 0; y < pictureHeight; ++y)
            out.write(static_cast<const char*>(rows) + static_cast<std::ptrdiff_t>(y) * pitch,
                      static_cast<std::streamsize>(pictureWidth) * 4);
        if (!out) {
            out.close();
            fs::remove(temporary, ec);
            return;
        }
    }
    // The rename replaces an older entry in one step; a reader that has the old file mapped keeps
    // its pixels.
    fs::rename(temporary, target, ec);
    if (ec) fs::remove(temporary, ec);
}

// The flag is set under the lock, so the thread cannot miss it between testing its condition and
// going to sleep. `run` leaves only with an empty queue, so the join waits for the remaining jobs.
ArtCacheWriter::~ArtCacheWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void ArtCacheWriter::post(std::function<void()> write) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(write));
        // The thread starts with the first job, so a writer that is never used costs none. The
        // lock keeps two callers from both starting it.
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

void ArtCacheWriter::flush() {
    std::unique_lock lock(mutex_);
    // The queue alone is not enough: `run` takes a job out before it runs it, and `busy_` covers
    // that time. A job must not call this, as it would wait for itself.
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void ArtCacheWriter::run() {
#if defined(__linux__)
    // Only when nothing else wants the core: on a machine with one free core the frame goes first.
    sched_param idle{};
    // 0 means the calling thread. The result is ignored: if refused, the thread writes at its
    // normal priority.
    sched_setscheduler(0, SCHED_IDLE, &idle);
#endif
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and all written
        std::function<void()> write = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        // Runs without the lock, so `post` does not wait for the disk. An exception leaving a job
        // would end the program.
        write();
        lock.lock();
        busy_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
}

}  // namespace engine
