/*
 * Builds one text line from an event's three values and writes it to the log at info level.
 */
#include "services/Statistics.h"

#include <string>

#include "engine/Log.h"

namespace services {

void Statistics::Send(std::string_view type, std::string_view action, std::string_view extra) {
    std::string line = "statistics: ";
    line.append(type).append(" ").append(action).append(" ").append(extra);
    engine::Log::info(line);
}

}  // namespace services
