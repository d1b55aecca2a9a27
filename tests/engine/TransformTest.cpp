// Transforms through a parent chain, checked against plain affine matrices written here: world
// position, rotation and scale, setting world values under rotated parents, and reparenting with
// and without keeping the world placement.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace engine {
namespace {

// Absolute slack for float rounding. At 400, the largest angle used here, neighbouring floats are
// about 0.00003 apart, so the slack still covers a few steps.
constexpr float kTol = 1e-4f;

// A 2D affine map x' = M x + t.
struct Affine {
    // M is {a, b; c, d} and t is {tx, ty}. The defaults are the identity, so a chain can start
    // from a default Affine.
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // Scales first, then rotates counterclockwise, then moves. With position (1, 2), 90 degrees
    // and scale 2, the point (1, 0) becomes (2, 0), then (0, 2), then (1, 4).
    static Affine trs(Vec3 position, float degrees, Vec3 scale) {
        const double r = static_cast<double>(degrees) * 3.14159265358979323846 / 180.0;
        const double cs = std::cos(r), sn = std::sin(r);
        return {cs * scale.x, -sn * scale.y, sn * scale.x, cs * scale.y, position.x, position.y};
    }
    // The right operand is applied first, so parent * child takes a point from the child's space
    // to the parent's and on outward.
    Affine operator*(const Affine& o) const {
        return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d,
                a * o.tx + b * o.ty + tx, c * o.tx + d * o.ty + ty};
    }
    Vec2 apply(Vec2 p) const {
        return {static_cast<float>(a * p.x + b * p.y + tx), static_cast<float>(c * p.x + d * p.y + ty)};
    }
};

struct Local {
    Vec3 position;
    float rotation;
    Vec3 scale;
};

// Compares x and y only; callers drop z with xy().
void expectNear(Vec2 actual, Vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kTol) << what;
    EXPECT_NEAR(actual.y, expected.y, kTol) << what;
}

// Each level is checked against three running results: the matrix product for points, the sum of
// the angles, and the product of the scales. Angles are not wrapped, so the last chain expects 180
// + 10 = 190 and not -170.
TEST(Transform, WorldValuesComposeThroughAParentChain) {
    // The transform keeps no skew, so a non-uniform scale only appears where nothing rotated hangs
    // below it; rotated and scaled parents are otherwise combined freely.
    const std::vector<std::vector<Local>> chains = {
        {{{1, 2, 0}, 90, {2, 2, 1}}, {{1, 0, 0}, 30, {0.5f, 0.5f, 1}}, {{0, 1, 0}, 15, {3, 1, 1}}},
        {{{-3, 0.5f, 0}, 0, {2, 0.5f, 1}}, {{1, 1, 0}, 0, {1, 3, 1}}, {{0.5f, -1, 0}, 0, {1, 2, 1}}},
        {{{4, -1, 0}, -45, {1.5f, 1.5f, 1}}, {{-2, 0.25f, 0}, 120, {2, 2, 1}}, {{-1, 2, 0}, -200, {0.25f, 4, 1}}},
        {{{0, 0, 0}, 180, {-1, -1, 1}}, {{2, 3, 0}, 10, {1, 1, 1}}},
    };
    for (std::size_t n = 0; n < chains.size(); ++n) {
        SCOPED_TRACE("chain " + std::to_string(n));
        Engine eng;
        GameObject* parent = nullptr;
        Affine matrix;
        float rotation = 0;
        Vec3 scale{1, 1, 1};
        for (std::size_t level = 0; level < chains[n].size(); ++level) {
            const Local& l = chains[n][level];
            GameObject* o = eng.world().createObject("L" + std::to_string(level), parent);
            o->setLocalPosition(l.position);
            o->setLocalRotation(l.rotation);
            o->setLocalScale(l.scale);
            // The new level goes on the right, because its values are relative to everything above
            // it.
            matrix = matrix * Affine::trs(l.position, l.rotation, l.scale);
            rotation += l.rotation;
            scale = scaled(scale, l.scale);

            const std::string what = "level " + std::to_string(level);
            expectNear(o->position().xy(), matrix.apply({0, 0}), what + " position");
            EXPECT_NEAR(o->rotation(), rotation, kTol) << what;
            expectNear(o->lossyScale().xy(), scale.xy(), what + " scale");
            for (const Vec2 p : {Vec2{1, 0}, Vec2{-0.5f, 2}}) {
                expectNear(o->transformPoint(p).xy(), matrix.apply(p), what + " transformPoint");
                // The input comes from the reference matrix and not from transformPoint, so
                // matching errors in both directions cannot cancel out.
                expectNear(o->inverseTransformPoint(matrix.apply(p)).xy(), p, what + " inverseTransformPoint");
            }
            parent = o;
        }
    }
}

// The leaf's position is read after each change to something above it, so a cached value that was
// not refreshed would show up at once.
TEST(Transform, ChildrenFollowWhenAnAncestorMovesAfterTheirWorldValuesWereRead) {
    Engine eng;
    GameObject* root = eng.world().createObject("Root");
    GameObject* mid = eng.world().createObject("Mid", root);
    GameObject* leaf = eng.world().createObject("Leaf", mid);
    mid->setLocalPosition({1, 0});
    leaf->setLocalPosition({0, 2});
    ASSERT_NEAR(leaf->position().y, 2, kTol);  // fills the cached world values

    root->setLocalPosition({10, 0});
    expectNear(leaf->position().xy(), {11, 2}, "after moving the root");
    root->setLocalRotation(90);
    // Seen from the root the leaf is at (1, 2); turned by 90 degrees that is (-2, 1), and the
    // root's position adds 10 to x.
    expectNear(leaf->position().xy(), {10 - 2, 1}, "after rotating the root");
    root->setLocalScale({2, 2, 1});
    expectNear(leaf->position().xy(), {10 - 4, 2}, "after scaling the root");
    mid->setLocalRotation(-90);
    // In the middle object's space the leaf's (0, 2) turns to (2, 0), and adding (1, 0) gives (3,
    // 0). The root doubles it to (6, 0), turns it to (0, 6) and moves it to (10, 6).
    expectNear(leaf->position().xy(), {10, 2 + 4}, "after rotating the middle");
    EXPECT_NEAR(leaf->rotation(), 0, kTol);
}

TEST(Transform, SettingWorldValuesUnderARotatedScaledParentRoundTrips) {
    Engine eng;
    GameObject* top = eng.world().createObject("Top");
    top->setLocalPosition({1, -1});
    top->setLocalRotation(90);
    top->setLocalScale({0.5f, 0.5f, 1});
    GameObject* parent = eng.world().createObject("Parent", top);
    parent->setLocalPosition({2, 2});
    parent->setLocalRotation(37);
    parent->setLocalScale({2, 2, 1});
    GameObject* child = eng.world().createObject("Child", parent);

    const Affine parentMatrix = Affine::trs({1, -1, 0}, 90, {0.5f, 0.5f, 1}) * Affine::trs({2, 2, 0}, 37, {2, 2, 1});
    for (const Vec2 target : {Vec2{0, 0}, Vec2{3.5f, -2}, Vec2{-7, 11}}) {
        child->setPosition(target);
        expectNear(child->position().xy(), target, "position");
        // Checks the stored local value independently of position(): the reference matrix must
        // carry it to the target.
        expectNear(parentMatrix.apply(child->localPosition().xy()), target, "local position");
    }
    for (const float degrees : {0.0f, 45.0f, -170.0f, 400.0f}) {
        child->setRotation(degrees);
        EXPECT_NEAR(child->rotation(), degrees, kTol);
        // The parents' angles add up to 90 + 37 = 127. Angles are not wrapped here either: 400
        // stays 400 and gives a local 273.
        EXPECT_NEAR(child->localRotation(), degrees - 127, kTol);
    }
    child->setPosition({1, 1});
    // The offset is along the world axes: (1, 1) + (0.5, -2) = (1.5, -1), although the parents are
    // turned by 127 degrees.
    child->translate({0.5f, -2});
    expectNear(child->position().xy(), {1.5f, -1}, "translate");
}

TEST(Transform, SetParentKeepsTheWorldPlacementOrTheLocalOne) {
    for (const bool worldStays : {true, false}) {
        SCOPED_TRACE(worldStays ? "world position stays" : "local position stays");
        Engine eng;
        GameObject* newParent = eng.world().createObject("NewParent");
        newParent->setLocalPosition({1, 1});
        newParent->setLocalRotation(90);
        newParent->setLocalScale({2, 2, 1});
        GameObject* o = eng.world().createObject("O");
        o->setLocalPosition({2, 3});
        o->setLocalRotation(10);
        o->setLocalScale({1, 0.5f, 1});

        o->setParent(newParent, worldStays);
        ASSERT_EQ(o->parent(), newParent);
        ASSERT_EQ(newParent->childCount(), 1u);
        const Affine parentMatrix = Affine::trs({1, 1, 0}, 90, {2, 2, 1});
        if (worldStays) {
            expectNear(o->position().xy(), {2, 3}, "world position");
            EXPECT_NEAR(o->rotation(), 10, kTol);
            expectNear(o->lossyScale().xy(), {1, 0.5f}, "world scale");
            // The local position has to become (1, -0.5): doubled it is (2, -1), turned by 90
            // degrees (1, 2), and moved by (1, 1) it is back at (2, 3).
            expectNear(parentMatrix.apply(o->localPosition().xy()), {2, 3}, "local position");
            EXPECT_NEAR(o->localRotation(), -80, kTol);
        } else {
            // Exact comparison, since the local values must be left untouched and not recomputed.
            EXPECT_EQ(o->localPosition(), (Vec3{2, 3, 0}));
            EXPECT_EQ(o->localRotation(), 10);
            // The same local (2, 3) now lands elsewhere: doubled (4, 6), turned (-6, 4), moved
            // (-5, 5).
            expectNear(o->position().xy(), parentMatrix.apply({2, 3}), "world position");
            EXPECT_NEAR(o->rotation(), 100, kTol);
            expectNear(o->lossyScale().xy(), {2, 1}, "world scale");
        }

        const Vec3 before = o->position();
        // A null parent makes it a root object again. Its world position must hold in both modes,
        // whatever the first reparenting did to it.
        o->setParent(nullptr, true);
        EXPECT_EQ(newParent->childCount(), 0u);
        expectNear(o->position().xy(), before.xy(), "unparented, world stays");
    }
}

TEST(Transform, AnObjectCannotBecomeTheChildOfItsOwnDescendant) {
    Engine eng;
    GameObject* a = eng.world().createObject("A");
    GameObject* b = eng.world().createObject("B", a);
    GameObject* c = eng.world().createObject("C", b);
    // Would close a loop a, b, c, a, in which a walk up the parents never ends. This call and the
    // next must leave the hierarchy as it was.
    a->setParent(c);
    a->setParent(a);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(c->parent(), b);
    // Holds for indirect descendants too; the direct parent of c is b.
    EXPECT_TRUE(c->isChildOf(a));
    // The path starts below the object asked, so it does not contain "A".
    EXPECT_EQ(a->findChild("B/C"), c);
    EXPECT_EQ(c->root(), a);
}

}  // namespace
}  // namespace engine
