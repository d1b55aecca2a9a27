// The path, its curve pieces and the character's walk along it.

#include "map/Path.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "map/SplineCurve.h"
#include "map/WaypointsMover.h"

namespace map {
namespace {

using engine::Vec2;

// Tests the walk along a path in layers: the curve through four points, the choice of those four
// points, and the mover that uses both. Walk builds an engine, a path whose waypoints are its
// child objects, and a mover with speed 3. The walking tests call Step themselves with a sixtieth
// of a second instead of running engine frames, so the number of calls is the walking time. The
// end of a walk is seen through the callback given to Move.
TEST(SplineCurveTest, RunsFromTheSecondPointToTheThird) {
    SplineCurve c;
    c.ApplyPoints({0, 0}, {1, 0}, {2, 1}, {3, 1});
    EXPECT_EQ(c.GetPoint(0), Vec2(1, 0));
    EXPECT_EQ(c.GetPoint(1), Vec2(2, 1));
    // Evenly spaced points on a line stay on it, at the matching fraction.
    c.ApplyPoints({0, 0}, {1, 1}, {2, 2}, {3, 3});
    EXPECT_NEAR(c.GetPoint(0.25f).x, 1.25f, 1e-5f);
    EXPECT_NEAR(c.GetPoint(0.25f).y, 1.25f, 1e-5f);
}

TEST(PathTest, ControlPointsAreClampedToTheEnds) {
    struct Case {
        int base, direction;
        std::array<int, 4> expected;
    };
    // With four waypoints, base 2 and direction 1 want the points 1, 2, 3, 4; 4 does not exist, so
    // the last one is repeated: 1, 2, 3, 3. Walking back from base 1 gives 2, 1, 0, -1, which
    // becomes 2, 1, 0, 0.
    const Case cases[] = {{0, 1, {0, 0, 1, 2}}, {1, 1, {0, 1, 2, 3}}, {2, 1, {1, 2, 3, 3}},
                          {3, -1, {3, 3, 2, 1}}, {1, -1, {2, 1, 0, 0}}};
    for (const Case& c : cases) EXPECT_EQ(splinePointIndexes(4, c.base, c.direction), c.expected) << c.base;
}

struct Walk {
    engine::Engine eng;
    Path* path = nullptr;
    WaypointsMover* mover = nullptr;
    std::vector<engine::GameObject*> points;

    explicit Walk(bool curved, std::vector<Vec2> at = {{0, 0}, {1, 2}, {0, 4}, {1, 6}}) {
        engine::GameObject* p = eng.world().createObject("Path");
        path = p->addComponent<Path>();
        path->IsCurved = curved;
        for (Vec2 v : at) {
            engine::GameObject* w = eng.world().createObject("Waypoint", p);
            w->setPosition(v);
            path->Waypoints.emplace_back(w);
            points.push_back(w);
        }
        mover = eng.world().createObject("Character")->addComponent<WaypointsMover>();
        mover->path = path;
        mover->Speed = 3;
    }
};

TEST(WaypointsMoverTest, ACurvedWalkForwardUsesClampedPiecesFirstAndLast) {
    Walk w(true);
    std::vector<std::array<int, 4>> pieces;
    bool done = false;
    w.mover->Move(w.points[0], w.points[3], [&] { done = true; });
    // Move has already chosen the first piece, so it is recorded before any step; the loop then
    // adds an entry only when the indexes change.
    pieces.push_back(w.mover->splineIndexes());
    // The limit of 600 steps is ten seconds of walking, so a walk that never ends fails the
    // assertion below instead of hanging.
    for (int i = 0; i < 600 && !done; ++i) {
        w.mover->Step(1.0f / 60);
        if (pieces.back() != w.mover->splineIndexes()) pieces.push_back(w.mover->splineIndexes());
    }
    ASSERT_TRUE(done);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces.front(), (std::array<int, 4>{0, 0, 1, 2}));
    EXPECT_EQ(pieces.back(), (std::array<int, 4>{1, 2, 3, 3}));
    EXPECT_NEAR(w.mover->gameObject().position().x, 1, 0.1f);
    EXPECT_NEAR(w.mover->gameObject().position().y, 6, 0.1f);
}

TEST(WaypointsMoverTest, AStraightWalkEndsOnTheTargetInTheTimeItsLengthTakes) {
    Walk w(false, {{0, 0}, {3, 0}, {3, 3}});
    int frames = 0;
    bool done = false;
    // The walk runs backwards over both legs, 3 + 3 units.
    w.mover->Move(w.points[2], w.points[0], [&] { done = true; });
    while (!done && frames < 1000) {
        w.mover->Step(1.0f / 60);
        ++frames;
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(w.mover->gameObject().position().xy(), Vec2(0, 0));
    EXPECT_NEAR(frames, 6 * 60 / 3, 3);  // 6 units at 3 a second
}

TEST(WaypointsMoverTest, AWalkToTheSameWaypointEndsAtOnceAndASecondOrderIsIgnored) {
    Walk w(true);
    int calls = 0;
    w.mover->Move(w.points[1], w.points[1], [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(w.mover->isRunning());

    bool second = false;
    w.mover->Move(w.points[0], w.points[2], [&] { ++calls; });
    // Given while the first walk still runs, so neither its target nor its callback may take
    // effect.
    w.mover->Move(w.points[3], w.points[1], [&] { second = true; });
    for (int i = 0; i < 600 && w.mover->isRunning(); ++i) w.mover->Step(1.0f / 60);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(second);
    EXPECT_NEAR(w.mover->gameObject().position().y, 4, 0.1f);
}

// For the last waypoint the length is that of the closing leg, (3, 4) back to (0, 0), which is 5;
// the total is 3 + 4 + 5 = 12.
TEST(PathTest, LengthsIncludeTheWayBackToTheFirstWaypoint) {
    Walk w(false, {{0, 0}, {3, 0}, {3, 4}});
    EXPECT_FLOAT_EQ(w.path->GetLength(0), 3);
    EXPECT_FLOAT_EQ(w.path->GetLength(2), 5);
    EXPECT_FLOAT_EQ(w.path->GetLength(), 12);
}

}  // namespace
}  // namespace map
