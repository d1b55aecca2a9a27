#include "engine/ArtCache.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[4] = {'G', 'P', 'X', '1'};

std::uint64_t fnv1a(const std::string& text) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

template <class T>
void put(std::ofstream& out, T value) {
    out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

template <class T>
bool get(std::ifstream& in, T& value) {
    return static_cast<bool>(in.read(reinterpret_cast<char*>(&value), sizeof value));
}

}  // namespace

ArtCache::ArtCache(fs::path folder, std::string version) : folder_(std::move(folder)), version_(std::move(version)) {}

fs::path ArtCache::defaultFolder() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return fs::path(xdg) / "glimmer-pop" / "art";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".cache" / "glimmer-pop" / "art";
    return {};
}

std::string ArtCache::keyOf(const fs::path& file, int width, int height, int fitting) const {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec) return {};
    const auto stamp = fs::last_write_time(file, ec);
    if (ec) return {};
    return version_ + "|" + fs::absolute(file, ec).string() + "|" + std::to_string(size) + "|" +
           std::to_string(stamp.time_since_epoch().count()) + "|" + std::to_string(width) + "x" +
           std::to_string(height) + "|" + std::to_string(fitting);
}

fs::path ArtCache::entryPath(const std::string& key) const {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.px", static_cast<unsigned long long>(fnv1a(key)));
    return folder_ / name;
}

std::optional<CachedPicture> ArtCache::load(const fs::path& file, int width, int height, int fitting) const {
    if (!enabled()) return std::nullopt;
    const std::string key = keyOf(file, width, height, fitting);
    if (key.empty()) return std::nullopt;
    std::ifstream in(entryPath(key), std::ios::binary);
    if (!in) return std::nullopt;
    char magic[4];
    std::uint32_t keyLength = 0;
    if (!in.read(magic, 4) || std::memcmp(magic, kMagic, 4) != 0 || !get(in, keyLength) || keyLength != key.size())
        return std::nullopt;
    std::string stored(keyLength, '\0');
    if (!in.read(stored.data(), keyLength) || stored != key) return std::nullopt;
    CachedPicture picture;
    std::uint32_t w = 0, h = 0;
    std::uint8_t opaque = 0;
    if (!get(in, w) || !get(in, h) || !get(in, opaque) || w == 0 || h == 0 || w > 16384 || h > 16384)
        return std::nullopt;
    picture.width = static_cast<int>(w);
    picture.height = static_cast<int>(h);
    picture.opaque = opaque != 0;
    picture.pixels.resize(static_cast<std::size_t>(w) * h);
    if (!in.read(reinterpret_cast<char*>(picture.pixels.data()),
                 static_cast<std::streamsize>(picture.pixels.size() * sizeof(std::uint32_t))))
        return std::nullopt;
    return picture;
}

void ArtCache::store(const fs::path& file, int width, int height, int fitting, const CachedPicture& picture) const {
    if (!enabled() || picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height) return;
    const std::string key = keyOf(file, width, height, fitting);
    if (key.empty()) return;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    const fs::path target = entryPath(key);
    const fs::path temporary = target.string() + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return;
        out.write(kMagic, 4);
        put(out, static_cast<std::uint32_t>(key.size()));
        out.write(key.data(), static_cast<std::streamsize>(key.size()));
        put(out, static_cast<std::uint32_t>(picture.width));
        put(out, static_cast<std::uint32_t>(picture.height));
        put(out, static_cast<std::uint8_t>(picture.opaque ? 1 : 0));
        out.write(reinterpret_cast<const char*>(picture.pixels.data()),
                  static_cast<std::streamsize>(picture.pixels.size() * sizeof(std::uint32_t)));
        if (!out) {
            out.close();
            fs::remove(temporary, ec);
            return;
        }
    }
    fs::rename(temporary, target, ec);
    if (ec) fs::remove(temporary, ec);
}

}  // namespace engine
