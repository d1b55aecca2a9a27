#pragma once
// Packaged resources (levels, templates, art) addressed by a path without extension, such as
// "Levels/27". A path always stays inside the resource root; a missing resource is no error.

#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Resources {
public:
    explicit Resources(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }

    // The stand-in text for the path if one was given, else the first of <path>.txt, <path>.json
    // and <path> that is a readable file; nullopt when there is none.
    std::optional<std::string> loadText(std::string_view path) const;
    // The first existing regular file <root>/<path><extension>, trying the extensions in order
    // ("" tries the bare name).
    std::optional<std::filesystem::path> findFile(std::string_view path,
                                                  std::initializer_list<std::string_view> extensions) const;
    // Makes loadText return this content for the path instead of the packaged file; `source` is
    // where the content came from (a file the user named), for messages about it.
    void overrideText(std::string path, std::string content, std::string source = {});
    // What messages about the text of the path call it: the source its stand-in came from when
    // one was given, else the path itself.
    std::string sourceName(std::string_view path) const;

    // Where the packaged assets are: $GLIMMER_ASSETS when it names a folder; else, next to the
    // executable, ../share/glimmer-pop/assets, assets, ../assets; else the source tree's assets.
    static std::filesystem::path locateAssets(const char* argv0);

    // A resource path is relative, without "..", backslashes or NUL characters.
    static bool isSafePath(std::string_view path);

private:
    std::filesystem::path root_;
    struct Override {
        std::string content;
        std::string source;
    };
    std::map<std::string, Override, std::less<>> overrides_;
};

}  // namespace engine
