#pragma once
// Reading a whole text file that comes from outside (a level file, a script) with a size cap, so
// that a device such as /dev/zero or a huge file is refused with a reason instead of filling the
// memory. Never throws.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

struct TextFileRead {
    bool ok = false;
    std::string text;   // the content when ok
    std::string error;  // why it could not be read, e.g. "a directory, not a file"
};

// Reads at most maxBytes; a directory, an unreadable file or a longer content is an error. An
// empty file reads as ok with empty text (the caller decides whether that is acceptable).
TextFileRead readTextFile(const std::filesystem::path& file, std::size_t maxBytes);

// Writes the whole content, replacing the file; false with the reason (a full disk, no such folder,
// no permission) when any part of it did not reach the file.
bool writeTextFile(const std::filesystem::path& file, std::string_view content, std::string& reason);

// "1 MiB", "64 KiB", "100 bytes": a size for messages.
std::string sizeText(std::size_t bytes);

}  // namespace engine
