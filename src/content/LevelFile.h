#pragma once
// A level as the editor holds it: the settings and the 70 x 11 grid of item codes, read from and
// written as the level text (the format the game's level reader takes, see README "Level format").

#include <array>
#include <optional>
#include <string>

namespace content {

struct LevelFile {
    static constexpr int kColumns = 11;
    static constexpr int kRows = 70;
    static constexpr int kCodes = 28;  // item codes 0..27 (assets/LevelEditorBase.json)

    int mode = 2;  // 0 Top, 1 Round, 2 RescuePets
    int moves = 30;
    int colours = 4;
    std::array<int, 3> stars{500, 1000, 1500};
    std::array<int, 4> powerups{0, 0, 0, 0};  // FIRE, GROW, WATER, TRIPLE
    std::array<std::array<int, kColumns>, kRows> grid{};

    // Odd rows sit half a cell to the right and hold one cell less.
    static int cellsInRow(int row) { return row % 2 == 0 ? kColumns : kColumns - 1; }

    int code(int row, int col) const { return grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]; }
    // Sets a cell; false (and nothing changes) outside the grid or for an unknown code.
    bool paint(int row, int col, int code);
    // The number of the last row holding a ball, plus one.
    int usedRows() const;

    std::string text() const;
    // The level in `text`, or nothing with the reason in `error` (line number and what is wrong).
    static std::optional<LevelFile> parse(const std::string& text, std::string* error = nullptr);
};

}  // namespace content
