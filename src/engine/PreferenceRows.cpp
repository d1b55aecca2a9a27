/*
 * Fills a RowRead from the prefs table of an open database or of a database file's bytes. The
 * bytes are loaded into an in-memory database and then take the same path as an open one. A pass
 * in ascending key order comes first, and only an error in it starts a second in descending order.
 * Both add to one result and share the set of seen keys. A row with a new text key is converted
 * according to its kind, and an empty optional from the converter makes the pass count the row and
 * go on.
 */
#include "engine/PreferenceRows.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <set>

namespace engine {
namespace {

struct StatementFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

std::string columnText(sqlite3_stmt* s, int column) {
    // The text is fetched before its byte count because the fetch may convert the value, and the
    // count must describe the converted form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

template <class T>
std::optional<T> parseWhole(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The number must use up the whole text: as an int "42" gives 42, while "42 ", "4.5" and ""
    // give nothing.
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

std::optional<int> readInt(sqlite3_stmt* s) {
    switch (sqlite3_column_type(s, 2)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_column_int64(s, 2);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
            return static_cast<int>(v);
        }
        case SQLITE_FLOAT: {
            const double v = sqlite3_column_double(s, 2);
            // The range is tested before the cast, which would be undefined for a double outside
            // int. 3.0 passes as 3, 3.5 differs from its truncation and is refused, and so is NaN,
            // which equals nothing.
            if (!std::isfinite(v) || v != std::trunc(v) || v < std::numeric_limits<int>::min() ||
                v > std::numeric_limits<int>::max())
                return std::nullopt;
            return static_cast<int>(v);
        }
        case SQLITE_TEXT: return parseWhole<int>(columnText(s, 2));
        default: return std::nullopt;
    }
}

std::optional<float> readFloat(sqlite3_stmt* s) {
    switch (sqlite3_column_type(s, 2)) {
        // SQLite stores a NaN as NULL.
        case SQLITE_NULL: return std::numeric_limits<float>::quiet_NaN();
        case SQLITE_INTEGER: return static_cast<float>(sqlite3_column_int64(s, 2));
        case SQLITE_FLOAT: {
            const double v = sqlite3_column_double(s, 2);
            // Beyond a float it would become infinite; the readers of the value clamp it.
            if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max())
                return v > 0 ? std::numeric_limits<float>::max() : std::numeric_limits<float>::lowest();
            return static_cast<float>(v);
        }
        case SQLITE_TEXT: {
            const std::optional<double> v = parseWhole<double>(columnText(s, 2));
            // from_chars also accepts "inf" and "nan", so finiteness needs its own test. Text
            // beyond the float range is refused here, not clamped as a stored REAL is.
            if (!v || !std::isfinite(*v) || std::fabs(*v) > std::numeric_limits<float>::max()) return std::nullopt;
            return static_cast<float>(*v);
        }
        default: return std::nullopt;
    }
}

std::optional<std::string> readText(sqlite3_stmt* s) {
    switch (sqlite3_column_type(s, 2)) {
        case SQLITE_TEXT:
        case SQLITE_INTEGER:
        // Numbers come back as the text SQLite renders for them; NULL and blobs are refused.
        case SQLITE_FLOAT: return columnText(s, 2);
        default: return std::nullopt;
    }
}

std::optional<StoredValue> readValue(sqlite3_stmt* s) {
    if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) return std::nullopt;
    switch (sqlite3_column_int64(s, 1)) {
        case 0:
            // The in_place_index matches the kind, keeping the variant index equal to the stored
            // number.
            if (auto v = readInt(s)) return StoredValue(std::in_place_index<0>, *v);
            return std::nullopt;
        case 1:
            if (auto v = readFloat(s)) return StoredValue(std::in_place_index<1>, *v);
            return std::nullopt;
        case 2:
            if (auto v = readText(s)) return StoredValue(std::in_place_index<2>, std::move(*v));
            return std::nullopt;
        default: return std::nullopt;
    }
}

// One pass over the table in the given order; stops at the first error. Rows already seen (from
// the other end) end the pass, as the two passes have met.
bool readPass(sqlite3* db, const char* sql, RowRead& read, std::set<std::string, std::less<>>& seen) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Statement select(raw);
    if (rc != SQLITE_OK) {
        read.reason = sqlite3_errmsg(db);
        return false;
    }
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        if (sqlite3_column_type(raw, 0) != SQLITE_TEXT) {
            ++read.unreadable;
            continue;
        }
        std::string key = columnText(raw, 0);
        // The key is recorded before its value is read, so a row with an unreadable value also
        // marks where the passes meet and is not counted twice.
        if (!seen.insert(key).second) return true;
        if (std::optional<StoredValue> value = readValue(raw))
            read.values.insert_or_assign(std::move(key), std::move(*value));
        else
            ++read.unreadable;
    }
    if (rc == SQLITE_DONE) return true;
    read.reason = sqlite3_errmsg(db);
    return false;
}

}  // namespace

RowRead readPreferenceRows(sqlite3* db) {
    RowRead read;
    std::set<std::string, std::less<>> seen;
    if (readPass(db, "SELECT key, kind, value FROM prefs ORDER BY key ASC", read, seen)) return read;
    read.complete = false;
    // The second pass may fail too and overwrite the reason. With keys a to f and damage at c, the
    // first pass keeps a and b, the second f, e and d, and the first error is the one reported.
    const std::string firstReason = read.reason;
    readPass(db, "SELECT key, kind, value FROM prefs ORDER BY key DESC", read, seen);
    read.reason = firstReason;
    return read;
}

RowRead readPreferenceImage(std::string_view bytes) {
    RowRead read;
    // Holds for the early returns below; once the image is open, the result of readPreferenceRows
    // is returned instead.
    read.complete = false;
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // A failed open can still hand back a handle that has to be closed.
        sqlite3_close_v2(raw);
        read.reason = "cannot open a database in memory";
        return read;
    }
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close_v2);
    // SQLite frees this buffer itself, so it must come from SQLite's allocator. Asking for at
    // least one byte keeps null meaning out of memory, since a request for zero bytes also yields
    // null.
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size() ? bytes.size() : 1));
    if (!copy) {
        read.reason = "out of memory";
        return read;
    }
    if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
    // With FREEONCLOSE the buffer belongs to SQLite even when this call fails, so the error path
    // must not free it.
    const int rc = sqlite3_deserialize(db.get(), "main", copy, static_cast<sqlite3_int64>(bytes.size()),
                                       static_cast<sqlite3_int64>(bytes.size()),
                                       SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
    if (rc != SQLITE_OK) {
        read.reason = sqlite3_errmsg(db.get());
        return read;
    }
    return readPreferenceRows(db.get());
}

}  // namespace engine
