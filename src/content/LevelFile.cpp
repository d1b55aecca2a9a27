/*
 * Converts a level between its text form and the in-memory settings and grid, and guards edits to
 * single cells. The parser goes line by line: a line that begins with a known keyword sets the
 * matching setting, and a non-empty line without one is taken as the next grid row. Settings and
 * cells go through the same strict integer reader, so a malformed number ends the parse with a
 * reason that names the line. The writer puts out the same keywords and rows in the layout the
 * parser reads.
 */
#include "content/LevelFile.h"

#include <charconv>
#include <sstream>
#include <vector>

namespace content {

namespace {

std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// The whole trimmed text has to be one decimal integer: " 12 " gives 12, while "12a", blank text
// and a value too large for int return false. After "12a" `out` already holds 12, so callers must
// not use it on failure.
bool number(const std::string& text, int& out) {
    const std::string t = trim(text);
    if (t.empty()) return false;
    const char* end = t.data() + t.size();
    auto [ptr, ec] = std::from_chars(t.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// The "/"-separated fields of a value, empty ones dropped.
std::vector<std::string> fields(const std::string& value) {
    std::vector<std::string> out;
    std::stringstream in(value);
    std::string f;
    while (std::getline(in, f, '/'))
        if (!trim(f).empty()) out.push_back(f);
    return out;
}

}  // namespace

bool LevelFile::paint(int row, int col, int value) {
    // Row 4 accepts column 10 but row 5 refuses it, since odd rows end at column 9. The checks
    // come before the casts, which would turn a negative index into a huge unsigned one.
    if (row < 0 || row >= kRows || col < 0 || col >= cellsInRow(row) || value < 0 || value >= kCodes) return false;
    grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = value;
    return true;
}

int LevelFile::usedRows() const {
    // Searching from the last row back lets the first non-zero cell decide: a last ball in row 9
    // gives 10, an empty grid 0.
    for (int r = kRows - 1; r >= 0; --r)
        for (int c = 0; c < kColumns; ++c)
            if (code(r, c) != 0) return r + 1;
    return 0;
}

std::string LevelFile::text() const {
    std::ostringstream out;
    // The first LIMIT field is a constant 0 because parse keeps only the second one, the moves.
    out << "MODE " << mode << "\nSIZE " << kColumns << '/' << kRows << "\nLIMIT 0/" << moves << "\nCOLOR LIMIT " << colours
        << "\nSTARS " << stars[0] << '/' << stars[1] << '/' << stars[2] << "\nPOWERUPS " << powerups[0] << '/'
        << powerups[1] << '/' << powerups[2] << '/' << powerups[3] << '\n';
    for (const auto& row : grid) {
        for (int c = 0; c < kColumns; ++c) out << (c ? " " : "") << row[static_cast<std::size_t>(c)];
        out << '\n';
    }
    return out.str();
}

std::optional<LevelFile> LevelFile::parse(const std::string& text, std::string* error) {
    LevelFile level;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    int row = 0;
    auto fail = [&](const std::string& why) -> std::optional<LevelFile> {
        if (error) *error = "line " + std::to_string(lineNumber) + ": " + why;
        return std::nullopt;
    };
    // Fills `out` from the value's fields; false when there are too few or one is not a number.
    auto take = [](const std::string& value, std::size_t count, int* out) {
        const auto f = fields(value);
        // Surplus fields are ignored, so "1/2/3/4" read with a count of 3 yields 1, 2 and 3.
        if (f.size() < count) return false;
        for (std::size_t i = 0; i < count; ++i)
            if (!number(f[i], out[i])) return false;
        return true;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        // getline removes only the newline; with CRLF text the leftover '\r' would make a blank
        // line count as a grid row.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        // The match is tied to the line's start and includes the space, so "COLOR LIMIT 4" is
        // never taken for LIMIT.
        auto keyword = [&line](const char* k) { return line.rfind(std::string(k) + " ", 0) == 0; };
        auto value = [&line](const char* k) { return line.substr(std::string(k).size() + 1); };
        if (keyword("MODE")) {
            if (!number(value("MODE"), level.mode) || level.mode < 0 || level.mode > 2) return fail("MODE needs 0, 1 or 2");
        } else if (keyword("SIZE")) {
            int size[2];
            if (!take(value("SIZE"), 2, size) || size[0] != kColumns) return fail("SIZE needs 11/70");
        } else if (keyword("COLOR LIMIT")) {
            if (!number(value("COLOR LIMIT"), level.colours)) return fail("COLOR LIMIT needs a number");
        } else if (keyword("LIMIT")) {
            int limit[2];
            if (!take(value("LIMIT"), 2, limit)) return fail("LIMIT needs kind/moves");
            level.moves = limit[1] < 0 ? 0 : limit[1];
        } else if (keyword("STARS")) {
            if (!take(value("STARS"), 3, level.stars.data())) return fail("STARS needs three scores");
        } else if (keyword("POWERUPS")) {
            if (!take(value("POWERUPS"), 4, level.powerups.data())) return fail("POWERUPS needs four flags");
        } else {
            // A line with an unknown keyword lands here too and fails on its first word, which is
            // not a number.
            std::istringstream cells(line);
            std::string cell;
            int col = 0;
            while (cells >> cell) {
                int v = 0;
                if (!number(cell, v) || v < 0 || v >= kCodes) return fail("grid code \"" + cell + "\" is not an item code");
                if (row >= kRows || col >= kColumns) return fail("the grid is larger than 11 x 70");
                level.grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = v;
                ++col;
            }
            ++row;
        }
    }
    return level;
}

}  // namespace content
