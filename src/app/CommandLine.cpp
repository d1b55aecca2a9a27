/*
 * Turns the argument list into an Options value or a single error text. The list is read once,
 * left to right: an option with a value consumes the argument after it, and the first bad argument
 * ends the reading. The list must not hold the program's own name, since an argument that is no
 * known option is an error. When an option is repeated, the later value wins.
 */
#include "app/CommandLine.h"

#include <charconv>

namespace app {

namespace {

// No campaign reaches this far; it keeps every level number well inside an int for the map's sums.
constexpr int kMostLevelNumber = 1000000;

// The whole text must be the number: "12x" leaves ptr short of the end, while an empty or
// overflowing text sets ec. For an unsigned T, "-1" fails as well.
template <class T>
bool parseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Splits at the first 'x', so "540x960" gives 540 and 960, and "540x960x2" fails because "960x2"
// is no number. On failure w and h may already be overwritten.
bool parseSize(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    return parseNumber(text.substr(0, x), w) && parseNumber(text.substr(x + 1), h) && w >= 64 && h >= 64 &&
           w <= 8192 && h <= 8192;
}

}  // namespace

std::string usage() {
    return "usage: glimmer-pop [--headless] [--seed N] [--data-dir DIR] [--level N] [--level-file PATH] [--edit PATH]\n"
           "                   [--script FILE] [--size WxH] [--fullscreen] [--config FILE] [--frame-stats]\n"
           "                   [--help] [--version]\n";
}

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine result;
    Options& o = result.options;
    // Returns a copy of the result that still holds the options read so far, so a caller must look
    // at the error first.
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i past the value, so that the loop doesn't read it as an option. The value is
        // taken whatever it looks like: "--script --headless" names a file "--headless".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--frame-stats") {
            o.frameStats = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--seed") {
            std::uint64_t seed = 0;
            if (!value(v) || !parseNumber(v, seed)) return fail("--seed needs a non-negative integer");
            o.seed = seed;
        } else if (a == "--data-dir") {
            if (!value(v) || v.empty()) return fail("--data-dir needs a folder");
            o.dataDir = v;
        } else if (a == "--level") {
            int level = 0;
            if (!value(v) || !parseNumber(v, level) || level < 1 || level > kMostLevelNumber)
                return fail("--level needs a level number from 1 to " + std::to_string(kMostLevelNumber));
            o.level = level;
        } else if (a == "--level-file") {
            if (!value(v) || v.empty()) return fail("--level-file needs a file");
            o.levelFile = v;
        } else if (a == "--edit") {
            if (!value(v) || v.empty()) return fail("--edit needs a level file");
            o.editFile = v;
        } else if (a == "--script") {
            if (!value(v) || v.empty()) return fail("--script needs a file");
            o.script = v;
        } else if (a == "--config") {
            if (!value(v) || v.empty()) return fail("--config needs a services file");
            o.config = v;
        } else if (a == "--size") {
            if (!value(v) || !parseSize(v, o.width, o.height)) return fail("--size needs WIDTHxHEIGHT, each from 64 to 8192, e.g. 540x960");
            o.sizeGiven = true;
        } else {
            return fail("unknown option " + a);
        }
    }
    // Checked after the loop so that the order of the options doesn't matter. --level and
    // --level-file may be given together.
    if (!o.editFile.empty() && (o.level || !o.levelFile.empty())) return fail("--edit excludes --level and --level-file");
    return result;
}

}  // namespace app
