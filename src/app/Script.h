#pragma once
// Scripted sessions: one command a line, `#` starts a comment. A script is checked whole before
// it runs, so a bad line is reported with its file and line and nothing has run.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct ScriptCommand {
    int line = 0;
    std::string name;
    std::vector<std::string> args;
    std::string text;  // the line as written, for messages
    // The numeric arguments as checked (seconds, a frame count, coordinates), in argument order;
    // the driver reads these and never parses the words again.
    std::vector<double> numbers;
};

// Limits of a script: its size, and the range of every number it may give.
inline constexpr std::size_t kMaxScriptBytes = 1u << 20;
inline constexpr double kMaxScriptSeconds = 3600;    // wait and until
inline constexpr double kMaxScriptFrames = 216000;   // an hour of frames
inline constexpr double kMaxScriptCoordinate = 1000; // world units; the field is about 6 wide
inline constexpr double kMaxScriptWheelNotches = 1000;  // wheel

// A decimal number, finite and within [min, max]; nullopt for anything else. Throws nothing.
std::optional<double> parseNumberInRange(std::string_view text, double min, double max);

struct ParsedScript {
    std::string file;
    std::vector<ScriptCommand> commands;
    std::string error;  // "FILE:LINE: reason", empty when the script is good
};

ParsedScript parseScript(const std::string& source, const std::string& fileName);
ParsedScript loadScript(const std::filesystem::path& file);

// Splits a line into words; double quotes keep spaces inside one word.
std::vector<std::string> splitWords(const std::string& line);

}  // namespace app
