#pragma once
// The one door through which gameplay reports a usage event to the statistics server. Until the
// beacon itself is built, an event is only written to the log, so callers already report through
// the function they will keep using.

#include <string_view>

namespace services {

class Statistics {
public:
    // One fire-and-forget event: its type, its action and one extra value. Logs
    // "statistics: <type> <action> <extra>" at info level.
    static void Send(std::string_view type, std::string_view action, std::string_view extra);
};

}  // namespace services
