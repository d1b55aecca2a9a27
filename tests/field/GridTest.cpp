// The field grid of the builder: where cells sit, which cells surround a cell (even and odd rows,
// the edges, larger radii), how out-of-range rows and columns clamp, and the rectangle walk.
// The grid is laid out by hand on a bare world, without a level.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "field/Ball.h"
#include "field/Square.h"
#include "field/creatorBall.h"

namespace field {
namespace {

using Cell = std::pair<int, int>;

class GridTest : public ::testing::Test {
protected:
    static constexpr engine::Vec3 kOrigin{-3.515f, 4.7f, 0};

    void SetUp() override {
        engine::GameObject* meshes = engine_.world().createObject("-Meshes");
        engine_.world().createObject("-Ball", meshes);
        engine::GameObject* creator = engine_.world().createObject("Creator");
        creator->setPosition(kOrigin);
        builder_ = creator->addComponent<creatorBall>();
        builder_->buildOnStart = false;
        engine_.frame();
        builder_->maxRows = creatorBall::rows;
        builder_->maxCols = creatorBall::columns;
        builder_->createMesh();
    }

    static std::vector<Cell> cells(const std::vector<Square*>& squares) {
        std::vector<Cell> out;
        for (const Square* s : squares) out.emplace_back(s->row, s->col);
        return out;
    }

    Square* at(int r, int c) const { return builder_->GetSquare(r, c); }

    engine::Engine engine_;
    creatorBall* builder_ = nullptr;
};

TEST_F(GridTest, LaysOutSeventyOneRowsOfElevenCellsInRowOrder) {
    ASSERT_EQ(builder_->squares.size(), static_cast<std::size_t>(creatorBall::kStartRows * creatorBall::columns));
    EXPECT_EQ(builder_->lastRow, creatorBall::rows);
    for (int r : {0, 1, 37, 70})
        for (int c : {0, 5, 10}) {
            const Square* s = builder_->squares[static_cast<std::size_t>(r * 11 + c)];
            EXPECT_EQ(s->row, r);
            EXPECT_EQ(s->col, c);
            EXPECT_FLOAT_EQ(s->offset, r % 2 ? creatorBall::kOddRowOffset : 0.0f);
            EXPECT_TRUE(s->gameObject().compareTag("Mesh"));
            EXPECT_EQ(s->gameObject().parent()->name(), "-Meshes");
        }
}

TEST_F(GridTest, CellCentresFollowTheHexagonalSpacing) {
    struct Case {
        int row, col;
        float dx, dy;
    };
    const Case cases[] = {{0, 0, 0, 0}, {1, 0, 0.33f, -0.58f}, {2, 10, 6.7f, -1.16f}, {3, 4, 0.67f * 4 + 0.33f, -0.58f * 3}};
    for (const Case& c : cases) {
        const engine::Vec3 p = at(c.row, c.col)->gameObject().position();
        EXPECT_NEAR(p.x, kOrigin.x + c.dx, 1e-4f) << c.row << "," << c.col;
        EXPECT_NEAR(p.y, kOrigin.y + c.dy, 1e-4f) << c.row << "," << c.col;
    }
}

TEST_F(GridTest, RadiusOneNeighbourhoodsOfEvenOddAndEdgeCells) {
    struct Case {
        int row, col;
        std::vector<Cell> expected;
    };
    const Case cases[] = {
        {4, 5, {{3, 4}, {3, 5}, {4, 4}, {4, 5}, {4, 6}, {5, 4}, {5, 5}}},  // even row: the odd rows lean right
        {5, 5, {{4, 5}, {4, 6}, {5, 4}, {5, 5}, {5, 6}, {6, 5}, {6, 6}}},  // odd row
        {4, 0, {{3, 0}, {4, 0}, {4, 1}, {5, 0}}},                          // left edge of an even row
        {5, 10, {{4, 10}, {5, 9}, {5, 10}, {6, 10}}},                      // right edge of an odd row
        {0, 3, {{0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}}},                  // top row: nothing above
        {69, 3, {{68, 3}, {68, 4}, {69, 2}, {69, 3}, {69, 4}}},            // last level row (odd): nothing below
    };
    for (const Case& c : cases)
        EXPECT_EQ(cells(builder_->GetSquaresAround(at(c.row, c.col), 1)), c.expected) << c.row << "," << c.col;
}

TEST_F(GridTest, LargerRadiusGrowsRingByRingAndMayRepeatCells) {
    const std::vector<Square*> one = builder_->GetSquaresAround(at(10, 5), 1);
    const std::vector<Square*> two = builder_->GetSquaresAround(at(10, 5), 2);
    ASSERT_GT(two.size(), one.size());
    EXPECT_TRUE(std::equal(one.begin(), one.end(), two.begin()));
    const std::set<Square*> unique(two.begin(), two.end());
    EXPECT_EQ(unique.size(), 19u);  // the cell, its 6 neighbours and the 12 of the second ring
    EXPECT_GT(two.size(), unique.size());
    for (const Square* s : unique) EXPECT_LE(std::abs(s->row - 10), 2);
}

TEST_F(GridTest, GetSquareClampsToTheLevelSize) {
    struct Case {
        int maxRows, row, col;
        Cell expected;
    };
    const Case cases[] = {{70, -3, 20, {0, 10}}, {70, 100, -5, {69, 0}}, {10, 50, 3, {9, 3}}, {10, 4, 4, {4, 4}}};
    for (const Case& c : cases) {
        builder_->maxRows = c.maxRows;
        const Square* s = at(c.row, c.col);
        EXPECT_EQ(Cell(s->row, s->col), c.expected) << c.row << "," << c.col;
    }
}

TEST_F(GridTest, GetSquaresWalksRowsThenColumnsTowardTheirEnds) {
    EXPECT_EQ(cells(builder_->GetSquares({2, 1}, {0, 0}, true)),
              (std::vector<Cell>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}));
    EXPECT_EQ(cells(builder_->GetSquares({0, 0}, {2, 1}, true)),
              (std::vector<Cell>{{1, 2}, {1, 1}, {1, 0}, {0, 2}, {0, 1}, {0, 0}}));
    // The section clamps to the column count itself, one past the last column, and GetSquare
    // then clamps that column back to the last one.
    EXPECT_EQ(cells(builder_->GetSquares({50, -4}, {9, 0}, true)), (std::vector<Cell>{{0, 9}, {0, 10}, {0, 10}}));
}

TEST_F(GridTest, GetSquaresWithoutEmptyTakesTheBallToTheLeft) {
    engine::GameObject* o = Ball::makeDefault(engine_.world());
    auto* ball = o->getComponent<Ball>();
    at(0, 1)->busy = ball;
    const std::vector<Cell> walked = cells(builder_->GetSquares({3, 0}, {1, 0}, false));
    // (0,1) holds the ball; (0,2) is empty and its left neighbour holds one; (0,3) has none left.
    EXPECT_EQ(walked, (std::vector<Cell>{{0, 1}, {0, 1}, {0, 3}}));
}

TEST_F(GridTest, OnlyTheTopRowKeepsItsCollidersAtRest) {
    builder_->EnableGridColliders();
    builder_->OffGridColliders();
    for (const Square* s : builder_->squares) EXPECT_EQ(s->boxCollider->enabled(), s->row == 0) << s->row;
    builder_->EnableGridCollidersAroundSquare(at(6, 4));
    for (const Square* s : builder_->GetSquaresAround(at(6, 4), 1)) EXPECT_TRUE(s->boxCollider->enabled());
    EXPECT_FALSE(at(8, 4)->boxCollider->enabled());
}

TEST_F(GridTest, AddedRowGoesBelowTheLowest) {
    builder_->AddMesh();
    EXPECT_EQ(builder_->lastRow, 71);
    const Square* s = builder_->squares.back();
    EXPECT_EQ(s->row, 71);
    EXPECT_EQ(s->col, 10);
    EXPECT_NEAR(s->gameObject().position().y, kOrigin.y - 0.58f * 71, 1e-3f);
    EXPECT_NEAR(s->gameObject().position().x, kOrigin.x + 0.67f * 10 + 0.33f, 1e-3f);
}

}  // namespace
}  // namespace field
