#pragma once
// The play field as plain data: the hexagonal grid of cells and the ball each cell holds, with the
// grid's geometry. No engine: the field rules (FieldRules.h) work on it, the automated player can
// copy it to look ahead, and tests build one in a few lines.
//
// Geometry, as the field builder lays the cells out: 11 columns; row 0 is the top row and rows
// grow downward; odd rows sit 0.33 to the right. The cell at (r, c) is centred at
// (0.67 c + o(r), -0.58 r) from the grid origin (the centre of cell (0, 0), the builder's position),
// with o(r) = 0.33 on odd rows. Each cell's collider is a 0.67 x 0.58 box around its centre.

#include <compare>
#include <optional>
#include <vector>

#include "field/GameTypes.h"
#include "field/ItemKind.h"

namespace field {

struct GridCell {
    int row = 0;
    int col = 0;
    auto operator<=>(const GridCell&) const = default;
};

// A point in the grid's own frame: x to the right, y up, the origin at the centre of cell (0, 0).
struct FieldPoint {
    float x = 0;
    float y = 0;
};

namespace grid {
inline constexpr int kColumns = 11;
inline constexpr int kLevelRows = 70;         // rows of a level's cell table
inline constexpr int kStartRows = kLevelRows + 1;  // cell rows laid out when the field is built
inline constexpr float kSpacingX = 0.67f;
inline constexpr float kSpacingY = 0.58f;
inline constexpr float kOddRowOffset = 0.33f;
// On a round field the level's row 0 goes to cell row 6.
inline constexpr int kRoundRowShift = 6;

constexpr bool isOddRow(int row) { return row % 2 != 0; }
// The centre of a cell relative to the grid origin.
FieldPoint cellCentre(GridCell cell);
}  // namespace grid

// How the field finds a ball by its object's tag: ordinary balls carry "Ball" and are the ones the
// colour search and the support search start from; the centre ball of a round field carries
// "centerball"; lightning and cloud balls carry their kind's tag ("light", "cloud") for as long
// as they live, even after a cloud has taken a plain colour.
enum class BallTag { Ball, CentreBall, Light, Cloud };

// What the rules need to know of one resting ball.
struct FieldBall {
    int code = 0;  // index of its kind in the item-kind table (0: not known)
    ItemColor color = ItemColor::random;
    ItemTypes itemType = ItemTypes::Simple;
    Powerups powerUp = Powerups::NONE;
    int score = 10;
    int nextStage = 0;  // table index of the kind that takes its place when it breaks; < 1: none
    BallTag tag = BallTag::Ball;
    bool isTarget = false;  // counts toward the level goal
    // The order in which the field enumerates its balls (their creation order); lower first.
    int order = 0;

    // A ball of `kind` (found at `code` in the table), tagged as the builder tags it.
    static FieldBall ofKind(const ItemKind& kind, int code);
    bool operator==(const FieldBall&) const = default;
};

BallTag tagOfKind(const ItemKind& kind);

class FieldGrid {
public:
    explicit FieldGrid(int rows = grid::kStartRows);

    // The grid the field builder lays out from a level's cell table (70 rows of 11 codes, row by
    // row): every code that names an entry of `items` other than the empty one is a ball; on a
    // Round level the level's row r goes to cell row r + 6. A plain ball of the colour `random`
    // keeps that colour here: the builder draws it from the level palette. Goal balls are the
    // first row's on a Top level and the animals.
    static FieldGrid fromLevel(const std::vector<int>& codes, const std::vector<ItemKind>& items, TargetType goal);
    // The cells of the level's first row that are empty on a Top level: each holds a target star.
    static int emptyTopCells(const std::vector<int>& codes, TargetType goal);

    int rows() const { return rows_; }
    static constexpr int columns() { return grid::kColumns; }
    bool inside(GridCell cell) const;

    // The ball in a cell, or nullptr (also outside the grid).
    const FieldBall* at(GridCell cell) const;
    FieldBall* at(GridCell cell);
    bool occupied(GridCell cell) const { return at(cell) != nullptr; }
    // Puts a ball into a cell inside the grid. Without an explicit order it is enumerated after
    // every ball placed so far (a ball created now).
    void place(GridCell cell, FieldBall ball);
    void placeNew(GridCell cell, FieldBall ball);
    void clear(GridCell cell);
    // One more row of empty cells below the lowest.
    void addRow() { ++rows_; cells_.resize(static_cast<std::size_t>(rows_ * grid::kColumns)); }

    // Cells holding a ball, in the field's enumeration order.
    std::vector<GridCell> balls() const;
    std::size_t ballCount() const;
    int nextOrder() const { return nextOrder_; }

    bool operator==(const FieldGrid&) const = default;

private:
    std::size_t index(GridCell cell) const { return static_cast<std::size_t>(cell.row * grid::kColumns + cell.col); }

    int rows_;
    std::vector<std::optional<FieldBall>> cells_;
    int nextOrder_ = 0;
};

}  // namespace field
