#pragma once
// The field builder: when the game scene starts it reads the level, lays out the hexagonal grid of
// cells, creates the level's balls in them and scrolls the field into place; afterwards it answers
// the grid queries (a cell by row and column, the cells around a cell, the cells of a rectangle),
// creates single balls on request, adds cell rows below the grid and scrolls the field as it
// empties.
//
// Geometry: row 0 is the top row and rows grow downward; the cell at (r, c) sits at
// (x0 + 0.67 c + o(r), y0 - 0.58 r) with (x0, y0) the builder's position and o(r) = 0.33 on odd
// rows. Cells are entry r * 11 + c of `squares`.

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "field/GameTypes.h"

namespace field {

class Ball;
class Square;
struct ItemKind;

// One axis of a rectangle walk: from `start` toward `max` by `step` (+1 or -1), ends included.
struct GetSquaresParameters {
    int start = 0;
    int max = 0;
    int step = 1;
    GetSquaresParameters() = default;
    GetSquaresParameters(int start_, int max_) : start(start_), max(max_), step(max_ >= start_ ? 1 : -1) {}
    bool GetEnd(int a1, int a2) const { return step > 0 ? a1 <= a2 : a1 >= a2; }
};

class creatorBall : public engine::Component {
public:
    // The scene's builder (the registry's), or nullptr.
    static creatorBall* Instance();
    static constexpr int columns = 11;
    static constexpr int rows = 70;
    // Cell rows laid out at start: rows 0 to `rows`.
    static constexpr int kStartRows = rows + 1;
    static constexpr float kSpacingX = 0.67f;
    static constexpr float kSpacingY = 0.58f;
    static constexpr float kOddRowOffset = 0.33f;

    // Position of cell (row, col) relative to the grid origin (the builder's position).
    static engine::Vec3 cellOffset(int row, int col);

    // Templates of a cell and of a ball; the scene may replace them (they default to the plain
    // cell and ball of the field).
    engine::World::Template cellTemplate;
    engine::World::Template ball_hd;
    engine::Vec3 cellScale{kSpacingX, kSpacingY, 1};

    engine::World::Template ball;
    engine::Handle<engine::GameObject> Meshes;  // the ball container "-Ball"
    std::vector<Square*> squares;
    int lastRow = -1;
    float offsetStep = kOddRowOffset;
    std::vector<int> map;
    int maxCols = columns;
    int maxRows = rows;
    bool levelMoving = false;
    int firstCol = 0;
    int lastCol = 0;
    // False when the level could not be read: nothing was built.
    bool levelLoaded = false;
    // Whether start() builds the level (tests lay out grids by hand).
    bool buildOnStart = true;

    void LoadMap(std::vector<int> pMap);
    Ball* createBall(engine::Vec3 vec, ItemColor color, bool newball, int row, const ItemKind* itemKind);
    void createMesh();
    void AddMesh();
    void createRow(int j);

    Square* GetSquare(int row, int col) const;
    std::vector<Square*> GetSquaresAround(Square* sq, int radius) const;
    std::vector<Square*> GetSquares(engine::Vec2 section, engine::Vec2 origin, bool withEmpty) const;

    void EnableGridCollidersAroundSquare(Square* sq);
    void EnableGridColliders();
    void OffGridColliders();

    ItemColor GetRandomColor() const;
    const ItemKind* GetItemKindByColor(ItemColor color) const;

    void MoveLevelDown();
    engine::Task MoveUpDownCor();

    // Heights the scroll compares the top border with, and where it brings the lowest ball.
    static constexpr float kTopBorderHigh = 5.0f;
    static constexpr float kTopBorderStop = 6.0f;
    static constexpr float kLowestBallY = 0.2f;

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    Square* makeCell(int row, int col, engine::Vec3 position, bool local);
    Square* GetSquareUnclamped(int row, int col) const;
    std::vector<Square*> around1(const Square* sq) const;
    engine::Task bindCells();
    void showLoadFailure();

    int meshCount_ = 0;
    int batchBallCount_ = -1;
    bool isInstance_ = false;
    std::optional<engine::Registry::Entry<creatorBall>> instanceEntry_;
};

}  // namespace field
