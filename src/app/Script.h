#pragma once
// Scripted sessions: one command a line, `#` starts a comment. A script is checked whole before
// it runs, so a bad line is reported with its file and line and nothing has run.

#include <filesystem>
#include <string>
#include <vector>

namespace app {

struct ScriptCommand {
    int line = 0;
    std::string name;
    std::vector<std::string> args;
    std::string text;  // the line as written, for messages
};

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
