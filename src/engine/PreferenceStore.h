#pragma once
// The player's preferences: typed int / float / string values by key, kept in an SQLite file.
//
// Reads come from an in-memory copy loaded at open. Every write goes to that copy and into one
// open transaction; flush() commits it, so a flushed value survives a crash and an unflushed one
// does not. A damaged file is moved aside and kept; a fresh store starts with every value that
// could still be read from it. A file that can be read but not written (a read-only folder) is
// loaded and played with, saving nothing; when no file can be used at all the store keeps working
// in memory only. condition() tells which, so the player can be told. The file is owner-only
// (0600). Use from one thread.

#include <filesystem>
#include <cstddef>
#include <memory>
#include <optional>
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

    // What opening the file found.
    struct Condition {
        bool damaged = false;               // the file was damaged; `kept` values were saved from it
        std::size_t kept = 0;
        std::filesystem::path damagedCopy;  // where the damaged file is kept
        bool readOnly = false;              // loaded from a file that cannot be written
        bool memoryOnly = false;            // no file could be used; nothing was loaded
        std::string reason;                 // what was wrong with the file
    };
    const Condition& condition() const;

    // A key that is absent, or stored with another type, reads as the default.
    int getInt(std::string_view key, int def = 0) const;
    float getFloat(std::string_view key, float def = 0.0f) const;
    std::string getString(std::string_view key, std::string def = "") const;

    // A write replaces the key's value and its type.
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    // The value as a number whatever type it was stored with (an int, a float, or text that is a
    // decimal number); nullopt when absent or not a number. For readers that check a value's range
    // themselves and should not lose it to a changed type.
    std::optional<double> getNumber(std::string_view key) const;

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
