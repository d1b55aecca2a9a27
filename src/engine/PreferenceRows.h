#pragma once
// Reading the rows of the preference table, value by value, so that a damaged file gives up only
// what is really lost. A row is (key TEXT, kind INTEGER, value): kind 0 int, 1 float, 2 text. A
// value stored in another SQLite type than its kind says is converted when that is exact (the int
// 3 written as the text "3"); a row whose value cannot be read as its kind is counted unreadable.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace engine {

// The variant index is the kind stored in the table.
using StoredValue = std::variant<int, float, std::string>;
using StoredValues = std::map<std::string, StoredValue, std::less<>>;

struct RowRead {
    StoredValues values;
    std::size_t unreadable = 0;  // rows skipped: no text key, an unknown kind, a value not of its kind
    bool complete = true;        // false when the table could not be read to its end
    std::string reason;          // why it could not, when not complete
};

// Every row that can be read. The table is read from its first key on and, when that stops at a
// damaged page, from its last key back, so only the rows on damaged pages are lost.
RowRead readPreferenceRows(sqlite3* db);

// The same for the bytes of a database file, opened in memory (a damaged file is never written).
RowRead readPreferenceImage(std::string_view bytes);

}  // namespace engine
