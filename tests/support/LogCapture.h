/*
 * Registers a log sink on construction and removes it on destruction; in between, lines that pass
 * the level filter are copied under a mutex, and contains() searches them under the same one.
 */
#pragma once
// Collects the log lines at or above a level while it lives.

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"

namespace testsupport {

class LogCapture {
public:
    explicit LogCapture(engine::LogLevel minimum = engine::LogLevel::Debug) {
        id_ = engine::Log::addSink([this, minimum](engine::LogLevel level, std::string_view text) {
            if (level < minimum) return;
            std::lock_guard lock(mutex_);
            lines_.emplace_back(text);
        });
    }
    ~LogCapture() { engine::Log::removeSink(id_); }
    // The sink holds this object's address and the destructor removes it by id, so a copy would
    // remove the original's sink.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool contains(std::string_view part) const {
        std::lock_guard lock(mutex_);
        return std::any_of(lines_.begin(), lines_.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

private:
    int id_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace testsupport
