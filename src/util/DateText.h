#pragma once
// Date text: how the profile, the timers and the statistics store a moment in the preference
// store. One fixed, culture-independent form, ISO 8601 local time to the second
// ("2026-12-23T04:08:56"), so a change of language or region never breaks the life timer. A text
// that does not parse reads as now.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace util {

using Clock = std::chrono::system_clock;

// The local date and time of `t` as date text.
std::string formatDateText(Clock::time_point t);
// The moment a date text names, or nullopt when it is not date text.
std::optional<Clock::time_point> parseDateText(std::string_view text);
// The date text of the zero date-time (0001-01-01T00:00:00), which reads like an empty text.
inline constexpr std::string_view kZeroDateText = "0001-01-01T00:00:00";

// The clock the profile and the timers read; tests move it to simulate time away.
class DateClock {
public:
    static Clock::time_point now();
    // Shifts now() by `seconds` for the running engine (tests); 0 restores the real clock, and so
    // does the next engine.
    static void setOffsetSeconds(double seconds);
    static double offsetSeconds();
};

inline std::string nowDateText() { return formatDateText(DateClock::now()); }

}  // namespace util
