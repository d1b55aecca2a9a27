#pragma once
// The player's preferences: typed int / float / string values by key, kept in an SQLite file.
//
// Reads come from an in-memory copy loaded at open. Every write goes to that copy and into one
// open transaction; flush() commits it, so a flushed value survives a crash and an unflushed one
// does not. A damaged file is moved aside and a fresh store started; when no file can be used at
// all the store keeps working in memory only. Use from one thread.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class PreferenceStore {
public:
    // Opens or creates the file (and its folder).
    explicit PreferenceStore(std::filesystem::path file);
    // Flushes.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // A key that is absent, or stored with another type, reads as the default.
    int getInt(std::string_view key, int def = 0) const;
    float getFloat(std::string_view key, float def = 0.0f) const;
    std::string getString(std::string_view key, std::string def = "") const;

    // A write replaces the key's value and its type.
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    // Commits every change since the last flush in one transaction; does nothing when nothing
    // changed.
    void flush();
    // Copies committed pages from the write-ahead log into the database without waiting for
    // readers. For calm moments (scene changes); does nothing while changes are unflushed.
    void checkpoint();

    const std::filesystem::path& file() const;
    // False when the store could not use its file and keeps values in memory only.
    bool isPersistent() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
