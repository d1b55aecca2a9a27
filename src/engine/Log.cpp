#include "engine/Log.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <system_error>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool enabled = true;
    bool echo = true;
    int nextSinkId = 1;
    std::map<int, Log::Sink> sinks;
};

// Deliberately never destroyed: objects torn down during exit may still log.
LogState& state() {
    static LogState* s = new LogState;
    return *s;
}

// Set while this thread is inside write(), so a sink that logs cannot deadlock on the mutex.
thread_local bool insideWrite = false;

struct WriteScope {
    WriteScope() { insideWrite = true; }
    ~WriteScope() { insideWrite = false; }
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;
};

void closeFile(LogState& s) {
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

std::FILE* openForAppend(const std::filesystem::path& file) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    return std::fopen(file.c_str(), "a");
}

void deliver(LogState& s, LogLevel level, std::string_view text) {
    std::string line;
    line.reserve(text.size() + 12);
    line.append("[").append(Log::levelName(level)).append("] ").append(text).append("\n");
    if (s.echo) std::fwrite(line.data(), 1, line.size(), stderr);
    if (s.file) {
        std::fwrite(line.data(), 1, line.size(), s.file);
        // Flushed per line so the file is complete even when the process is killed.
        std::fflush(s.file);
    }
    for (auto& [id, sink] : s.sinks) {
        try {
            sink(level, text);
        } catch (...) {
            // A broken sink must not take the caller down with it.
        }
    }
}

}  // namespace

std::string_view Log::levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

bool Log::setFile(const std::filesystem::path& file) {
    bool opened = true;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        closeFile(s);
        if (!file.empty()) {
            s.file = openForAppend(file);
            opened = s.file != nullptr;
        }
    }
    if (!opened) warning("cannot open the log file " + file.string());
    return opened;
}

void Log::setEnabled(bool on) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.enabled = on;
}

bool Log::enabled() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.enabled;
}

void Log::setEcho(bool echo) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

void Log::write(LogLevel level, std::string_view text) noexcept {
    if (insideWrite) return;
    try {
        WriteScope scope;
        auto& s = state();
        std::lock_guard lock(s.mutex);
        if (!s.enabled && level < LogLevel::Warning) return;
        deliver(s, level, text);
    } catch (...) {
        // Out of memory while formatting: losing one line beats crashing.
    }
}

int Log::addSink(Sink sink) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    int id = s.nextSinkId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::removeSink(int id) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

}  // namespace engine
