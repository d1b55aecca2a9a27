/*
 * Builds the play field from a level's code table and answers lookups on it, one optional ball per
 * cell, stored row by row. Loading turns each usable code into a ball through ofKind and
 * tagOfKind, then stores it with placeNew, which stamps the next order number and hands over to
 * place. That shared counter is what balls() sorts by, so the sequence of placements decides the
 * enumeration. Lookups check bounds first, so a cell outside the grid reads as empty.
 */
#include "field/FieldGrid.h"

#include <algorithm>
#include <cassert>

namespace field {

FieldPoint grid::cellCentre(GridCell cell) {
    const float offset = isOddRow(cell.row) ? kOddRowOffset : 0.0f;
    // Cell (3, 2) gives x = 0.67 * 2 + 0.33 = 1.67 and y = -0.58 * 3 = -1.74.
    return {kSpacingX * static_cast<float>(cell.col) + offset, -kSpacingY * static_cast<float>(cell.row)};
}

BallTag tagOfKind(const ItemKind& kind) {
    if (kind.tag == "light") return BallTag::Light;
    if (kind.tag == "cloud") return BallTag::Cloud;
    // A rotating kind counts as the centre ball only when its tag is empty; any other unlisted tag
    // falls through to Ball.
    if (kind.tag == "centerball" || (kind.tag.empty() && kind.itemType == ItemTypes::Rotation)) return BallTag::CentreBall;
    return BallTag::Ball;
}

FieldBall FieldBall::ofKind(const ItemKind& kind, int code) {
    FieldBall b;
    b.code = code;
    b.color = kind.color;
    b.itemType = kind.itemType;
    b.powerUp = kind.powerUp;
    b.score = kind.score;
    b.nextStage = kind.appearBallAfterDestroyNum;
    b.tag = tagOfKind(kind);
    return b;
}

// A negative row count becomes 0. cells_ is sized from rows_, which works because rows_ is
// declared first.
FieldGrid::FieldGrid(int rows) : rows_(std::max(rows, 0)), cells_(static_cast<std::size_t>(rows_ * grid::kColumns)) {}

FieldGrid FieldGrid::fromLevel(const std::vector<int>& codes, const std::vector<ItemKind>& items, TargetType goal) {
    FieldGrid grid;
    const int shift = goal == TargetType::Round ? grid::kRoundRowShift : 0;
    for (int r = 0; r < grid::kLevelRows; ++r) {
        for (int c = 0; c < grid::kColumns; ++c) {
            const std::size_t i = static_cast<std::size_t>(c + r * grid::kColumns);
            if (i >= codes.size()) return grid;
            const int v = codes[i];
            // The bounds test uses the shifted row: in the default 71 rows, a Round level's row 65
            // would land on row 71 and is skipped.
            if (v <= 0 || static_cast<std::size_t>(v) >= items.size() || !grid.inside({r + shift, c})) continue;
            const ItemKind& kind = items[static_cast<std::size_t>(v)];
            FieldBall ball = FieldBall::ofKind(kind, v);
            ball.isTarget = (goal == TargetType::Top && r == 0) || kind.itemType == ItemTypes::Cub;
            grid.placeNew({r + shift, c}, ball);
        }
    }
    return grid;
}

int FieldGrid::emptyTopCells(const std::vector<int>& codes, TargetType goal) {
    if (goal != TargetType::Top) return 0;
    int empty = 0;
    for (std::size_t c = 0; c < static_cast<std::size_t>(grid::kColumns) && c < codes.size(); ++c)
        if (codes[c] == 0) ++empty;
    return empty;
}

bool FieldGrid::inside(GridCell cell) const {
    return cell.row >= 0 && cell.row < rows_ && cell.col >= 0 && cell.col < grid::kColumns;
}

const FieldBall* FieldGrid::at(GridCell cell) const {
    if (!inside(cell)) return nullptr;
    const auto& slot = cells_[index(cell)];
    // The pointer refers into cells_, so addRow() can invalidate it by resizing.
    return slot ? &*slot : nullptr;
}

FieldBall* FieldGrid::at(GridCell cell) {
    if (!inside(cell)) return nullptr;
    auto& slot = cells_[index(cell)];
    return slot ? &*slot : nullptr;
}

void FieldGrid::place(GridCell cell, FieldBall ball) {
    assert(inside(cell) && "a ball must be placed inside the grid");
    if (!inside(cell)) return;
    // Keeps the counter above every order placed: storing order 7 while it is 3 moves it to 8.
    nextOrder_ = std::max(nextOrder_, ball.order + 1);
    cells_[index(cell)] = ball;
}

void FieldGrid::placeNew(GridCell cell, FieldBall ball) {
    ball.order = nextOrder_;
    place(cell, ball);
}

void FieldGrid::clear(GridCell cell) {
    if (inside(cell)) cells_[index(cell)].reset();
}

std::vector<GridCell> FieldGrid::balls() const {
    std::vector<GridCell> out;
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < grid::kColumns; ++c)
            if (occupied({r, c})) out.push_back({r, c});
    // Only occupied cells were collected, so at() is non-null here; equal orders stay in row
    // order.
    std::stable_sort(out.begin(), out.end(), [this](GridCell a, GridCell b) { return at(a)->order < at(b)->order; });
    return out;
}

std::size_t FieldGrid::ballCount() const {
    return static_cast<std::size_t>(std::count_if(cells_.begin(), cells_.end(), [](const auto& s) { return s.has_value(); }));
}

}  // namespace field
