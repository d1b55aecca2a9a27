#include "engine/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <system_error>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    std::filesystem::path path;
    Log::Rotation rotation;
    std::uintmax_t fileBytes = 0;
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

namespace fs = std::filesystem;

fs::path numbered(const fs::path& file, int n) { return fs::path(file.string() + "." + std::to_string(n)); }

// <file>.<keep> goes, every <file>.<n> becomes <file>.<n+1>, the file becomes <file>.1.
void rotate(const fs::path& file, int keep) {
    std::error_code ec;
    if (keep < 1) {
        fs::remove(file, ec);
        return;
    }
    fs::remove(numbered(file, keep), ec);
    for (int n = keep - 1; n >= 1; --n) fs::rename(numbered(file, n), numbered(file, n + 1), ec);
    fs::rename(file, numbered(file, 1), ec);
}

// True when the file exists, is not empty and its last byte is no line end.
bool endsInsideALine(const fs::path& file) {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return false;
    bool cut = false;
    if (std::fseek(in, -1, SEEK_END) == 0) cut = std::fgetc(in) != '\n';
    std::fclose(in);
    return cut;
}

// Appends, owner-only: the log may name the player's files and folders.
std::FILE* openForAppend(const fs::path& file) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    ::fchmod(fd, 0600);
    std::FILE* f = ::fdopen(fd, "a");
    if (!f) ::close(fd);
    return f;
}

bool openFile(LogState& s) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(s.path, ec);
    if (!ec && size >= s.rotation.maxBytes) rotate(s.path, s.rotation.keep);
    const bool cut = endsInsideALine(s.path);
    s.file = openForAppend(s.path);
    if (!s.file) return false;
    if (cut) std::fputc('\n', s.file);
    s.fileBytes = fs::file_size(s.path, ec);
    if (ec) s.fileBytes = 0;
    return true;
}

// "2026-12-25T06:50:01.123 ": local time, to the millisecond.
std::string timestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t secs = std::chrono::system_clock::to_time_t(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&secs, &local);
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    std::snprintf(text + n, sizeof text - n, ".%03d ", static_cast<int>(ms));
    return text;
}

void deliver(LogState& s, LogLevel level, std::string_view text) {
    std::string line;
    line.reserve(text.size() + 12);
    line.append("[").append(Log::levelName(level)).append("] ").append(text).append("\n");
    if (s.echo) std::fwrite(line.data(), 1, line.size(), stderr);
    if (s.file) {
        const std::string stamped = timestamp() + line;
        std::fwrite(stamped.data(), 1, stamped.size(), s.file);
        // Flushed per line so the file is complete even when the process is killed.
        std::fflush(s.file);
        s.fileBytes += stamped.size();
        if (s.fileBytes >= s.rotation.maxBytes) {
            closeFile(s);
            rotate(s.path, s.rotation.keep);
            openFile(s);
        }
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

bool Log::setFile(const std::filesystem::path& file, Rotation rotation) {
    bool opened = true;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        closeFile(s);
        s.path = file;
        s.rotation = rotation;
        if (!file.empty()) opened = openFile(s);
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
