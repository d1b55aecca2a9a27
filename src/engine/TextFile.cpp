/*
 * Reads and writes whole files through C stdio and turns failures into a text for the caller.
 * Reading goes in chunks and checks the cap before each append, so it does not depend on a
 * reported file size. Writing counts as done only when write, flush and close have all succeeded.
 */
#include "engine/TextFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace engine {

namespace {
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
}  // namespace

std::string sizeText(std::size_t bytes) {
    // Only exact multiples are shortened: 65536 gives "64 KiB", 1536 stays "1536 bytes". The size
    // test keeps 0 from becoming "0 MiB".
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

TextFileRead readTextFile(const std::filesystem::path& file, std::size_t maxBytes) {
    TextFileRead result;
    try {
        std::error_code ec;
        // With an error_code a missing file gives false instead of an exception, and fopen then
        // supplies the reason.
        if (std::filesystem::is_directory(file, ec)) {
            result.error = "a directory, not a file";
            return result;
        }
        std::unique_ptr<std::FILE, FileCloser> in(std::fopen(file.c_str(), "rb"));
        if (!in) {
            result.error = std::strerror(errno);
            return result;
        }
        char buffer[16384];
        for (;;) {
            const std::size_t n = std::fread(buffer, 1, sizeof buffer, in.get());
            if (n > 0) {
                // Content of exactly maxBytes still passes.
                if (result.text.size() + n > maxBytes) {
                    result.text.clear();
                    result.error = "larger than " + sizeText(maxBytes);
                    return result;
                }
                result.text.append(buffer, n);
            }
            // A short read means the end of the file or an error; ferror tells them apart after
            // the loop.
            if (n < sizeof buffer) break;
        }
        if (std::ferror(in.get())) {
            result.text.clear();
            result.error = std::strerror(errno ? errno : EIO);
            return result;
        }
        result.ok = true;
    } catch (const std::exception& e) {
        result.text.clear();
        result.error = e.what();
    }
    return result;
}

bool writeTextFile(const std::filesystem::path& file, std::string_view content, std::string& reason) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) {
        reason = std::strerror(errno);
        return false;
    }
    // Cleared so that an older error code is not reported for this write.
    errno = 0;
    bool ok = std::fwrite(content.data(), 1, content.size(), out) == content.size();
    ok = std::fflush(out) == 0 && ok;
    // Saved before fclose, which may change errno. The close runs even after a failed write, to
    // release the stream, and can itself report a late write error.
    int error = ok ? 0 : (errno ? errno : EIO);
    if (std::fclose(out) != 0 && ok) {
        ok = false;
        error = errno ? errno : EIO;
    }
    if (!ok) reason = std::strerror(error);
    return ok;
}

}  // namespace engine
