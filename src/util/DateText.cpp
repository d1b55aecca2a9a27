/*
 * Converts between time points and a fixed 19-character local time, and supplies a clock that can
 * be shifted. The parser checks the shape, then the digits, then the ranges, and only then asks
 * the C library for the moment. The shift belongs to the running engine's registry, not to a
 * global; when none is registered the offset is zero.
 */
#include "util/DateText.h"

#include <cstdio>
#include <ctime>
#include <memory>

#include "engine/Engine.h"

namespace util {

namespace {

// The shift of the clock a test asked for, kept in the running engine's registry.
struct ClockOffset {
    double seconds = 0;
};

double clockOffset() {
    const ClockOffset* offset = engine::registered<ClockOffset>();
    return offset ? offset->seconds : 0;
}

// Years a time point of the system clock holds without overflow (its nanoseconds reach 2262).
constexpr int kFirstYear = 1970;
constexpr int kLastYear = 2200;

// The year range refuses kZeroDateText, whose year is 1. Second 60 is let through, and mktime
// carries it into the next minute.
bool validFields(const std::tm& tm) {
    return tm.tm_year + 1900 >= kFirstYear && tm.tm_year + 1900 <= kLastYear && tm.tm_mon >= 0 && tm.tm_mon < 12 &&
           tm.tm_mday >= 1 && tm.tm_mday <= 31 && tm.tm_hour >= 0 && tm.tm_hour < 24 && tm.tm_min >= 0 && tm.tm_min < 60 && tm.tm_sec >= 0 && tm.tm_sec <= 60;
}

}  // namespace

std::string formatDateText(Clock::time_point t) {
    const std::time_t secs = Clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&secs, &tm);
    char out[96];
    std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return out;
}

std::optional<Clock::time_point> parseDateText(std::string_view text) {
    // The length is tested first, which keeps the fixed positions read below inside the text.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u, 11u, 12u, 14u, 15u, 17u, 18u})
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    // Reads len digits from a fixed place: in "2026-12-23T04:08:56", num(5, 2) gives 12, stored as
    // month 11 because tm counts months from 0.
    auto num = [&](std::size_t at, std::size_t len) {
        int v = 0;
        for (std::size_t i = at; i < at + len; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    std::tm tm{};
    tm.tm_year = num(0, 4) - 1900;
    tm.tm_mon = num(5, 2) - 1;
    tm.tm_mday = num(8, 2);
    tm.tm_hour = num(11, 2);
    tm.tm_min = num(14, 2);
    tm.tm_sec = num(17, 2);
    tm.tm_isdst = -1;  // local time: let the C library find out whether daylight saving applies
    if (!validFields(tm)) return std::nullopt;
    const std::time_t secs = std::mktime(&tm);
    // mktime answers -1 both for failure and for the second before the epoch. One hour east of UTC
    // that second is 1970-01-01T00:59:59, a valid text, so -1 is refused only when the text
    // differs from that moment's own.
    if (secs == static_cast<std::time_t>(-1) && text != formatDateText(Clock::from_time_t(-1))) return std::nullopt;
    return Clock::from_time_t(secs);
}

Clock::time_point DateClock::now() {
    // The shift is a double, so fractions of a second count, down to the clock's own tick.
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(clockOffset()));
}

void DateClock::setOffsetSeconds(double seconds) {
    engine::engine().registry().ownOnce<ClockOffset>([] { return std::make_unique<ClockOffset>(); }).seconds = seconds;
}

double DateClock::offsetSeconds() { return clockOffset(); }

}  // namespace util
