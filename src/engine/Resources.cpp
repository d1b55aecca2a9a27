/*
 * Turns resource paths into files under one root folder and reads their text. loadText checks the
 * path, then looks in the overrides, then has findFile try the extensions on disk, so an override
 * wins over a packaged file. A missing file gives nullopt quietly, while a rejected path or a
 * failed read is logged as well. locateAssets picks a folder that can serve as the root.
 */
#include "engine/Resources.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/Log.h"

#ifndef GLIMMER_SOURCE_ASSETS
#define GLIMMER_SOURCE_ASSETS "assets"
#endif

namespace engine {
namespace {

namespace fs = std::filesystem;

// The error_code overload makes a failed lookup count as no folder instead of throwing.
bool isFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool isRegularFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// An empty file gives an empty string; nullopt means it could not be opened or read.
std::optional<std::string> readWholeFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

// An explicit path in argv[0] names the executable as the user started it; a bare name was found
// through PATH, so ask the kernel instead.
fs::path executableFolder(const char* argv0) {
    std::string_view given = argv0 ? argv0 : "";
    std::error_code ec;
    if (given.find('/') != std::string_view::npos) return fs::absolute(given, ec).parent_path();
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self.parent_path();
}

// Resolves links and ".." as far as the path exists; if that fails, only the text is simplified.
fs::path tidy(const fs::path& path) {
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(path, ec);
    return ec ? path.lexically_normal() : canonical;
}

// Logs the rejection so a bad path in content is found, not silently treated as missing.
bool acceptPath(std::string_view path) {
    if (Resources::isSafePath(path)) return true;
    Log::warning("resource path rejected: \"" + std::string(path.substr(0, path.find('\0'))) + "\"");
    return false;
}

}  // namespace

Resources::Resources(fs::path root) : root_(std::move(root)) {}

bool Resources::isSafePath(std::string_view path) {
    // An absolute path would replace root_ when findFile joins the two.
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    // Compares whole segments: "a/../b" splits into "a", ".." and "b" and fails, while "a..b" is
    // one segment and passes. After the last segment start is size + 1, which ends the loop.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<fs::path> Resources::findFile(std::string_view path,
                                            std::initializer_list<std::string_view> extensions) const {
    if (!acceptPath(path)) return std::nullopt;
    for (std::string_view extension : extensions) {
        // The extension is appended to the text, so a dot in the name survives: "a.b" with ".txt"
        // becomes "a.b.txt".
        fs::path candidate = root_ / (std::string(path) + std::string(extension));
        if (isRegularFile(candidate)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::loadText(std::string_view path) const {
    if (!acceptPath(path)) return std::nullopt;
    if (auto it = overrides_.find(path); it != overrides_.end()) return it->second.content;
    std::optional<fs::path> file = findFile(path, {".txt", ".json", ""});
    if (!file) return std::nullopt;
    std::optional<std::string> text = readWholeFile(*file);
    if (!text) Log::warning("cannot read resource " + file->string());
    return text;
}

void Resources::overrideText(std::string path, std::string content, std::string source) {
    // A second override for the same path replaces the first.
    overrides_.insert_or_assign(std::move(path), Override{std::move(content), std::move(source)});
}

std::string Resources::sourceName(std::string_view path) const {
    if (auto it = overrides_.find(path); it != overrides_.end() && !it->second.source.empty()) return it->second.source;
    return std::string(path);
}

fs::path Resources::locateAssets(const char* argv0) {
    // An unset, empty or non-folder value falls through to the search beside the executable.
    if (const char* env = std::getenv("GLIMMER_ASSETS"); env && *env && isFolder(env)) return env;
    const fs::path folder = executableFolder(argv0);
    if (!folder.empty()) {
        for (const char* relative : {"../share/glimmer-pop/assets", "assets", "../assets"}) {
            fs::path candidate = folder / relative;
            if (isFolder(candidate)) return tidy(candidate);
        }
    }
    return GLIMMER_SOURCE_ASSETS;
}

}  // namespace engine
