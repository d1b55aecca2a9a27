#pragma once
// The one logger of the game: lines go to stderr, to an optional log file and to any registered
// sinks. Safe to call from any thread, and it never throws, so error paths can always log.
//
// Lines in the file carry the local date and time to the millisecond ("2026-12-25T06:50:01.123
// [info] text"); stderr shows them without. The file is owner-only (0600) and rotated: when it
// reaches its size cap it becomes <file>.1, the older ones move up, and only a few are kept.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    struct Rotation {
        std::uintmax_t maxBytes = 1u << 20;  // a file that reaches this size is rotated
        int keep = 3;                        // old files kept: <file>.1 (newest) to <file>.<keep>
    };

    // Opens the file for appending, creating its folder; an empty path closes the current file.
    // A file already at its cap is rotated first; one whose last line was cut off (a killed run)
    // gets its line end, so the new lines start on their own. Returns false (and logs a warning)
    // when the file cannot be opened.
    static bool setFile(const std::filesystem::path& file, Rotation rotation);
    static bool setFile(const std::filesystem::path& file) { return setFile(file, Rotation{}); }
    // The game's debug-log switch: when off, Debug and Info lines are dropped everywhere;
    // Warning and Error lines are always written.
    static void setEnabled(bool enabled);
    static bool enabled();
    // Echo lines to stderr (on by default).
    static void setEcho(bool echo);

    static void debug(std::string_view text) { write(LogLevel::Debug, text); }
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }
    static void write(LogLevel level, std::string_view text) noexcept;

    // A sink receives every line that is not dropped, with its level and bare text. It runs with
    // the logger's lock held, so it must not add or remove sinks; lines it logs itself are dropped.
    static int addSink(Sink sink);
    static void removeSink(int id);

    static std::string_view levelName(LogLevel level);
};

}  // namespace engine
