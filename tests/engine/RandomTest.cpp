// The seeded generator: a seed fixes the whole sequence, integer ranges stay in bounds and are
// uniform, and an empty range gives its lower end.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Random.h"

namespace engine {
namespace {

// Takes the generator by reference, so each call moves it on and a second call continues the
// sequence.
std::vector<std::uint64_t> draws(Random& r, int n) {
    std::vector<std::uint64_t> out;
    for (int i = 0; i < n; ++i) out.push_back(r.next());
    return out;
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
    for (const std::uint64_t seed : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{42}, UINT64_MAX}) {
        SCOPED_TRACE(seed);
        Random a(seed), b(seed);
        const auto first = draws(a, 100);
        EXPECT_EQ(first, draws(b, 100));
        // For UINT64_MAX the sum wraps round to 0, which is well defined for unsigned types and
        // still a different seed.
        Random other(seed + 1);
        EXPECT_NE(first, draws(other, 100));
        a.reseed(seed);
        EXPECT_EQ(a.seed(), seed);
        EXPECT_EQ(draws(a, 100), first) << "reseeding restarts the sequence";
    }
}

TEST(Random, TheEngineGeneratorFollowsTheConfiguredSeed) {
    EngineConfig config;
    config.seed = 1234;
    Engine one(config);
    std::vector<int> fromEngine;
    // Equality with a plain generator also shows that building the engine draws nothing from it
    // beforehand.
    for (int i = 0; i < 50; ++i) fromEngine.push_back(one.random().range(0, 1000));
    Random plain(1234);
    std::vector<int> fromPlain;
    for (int i = 0; i < 50; ++i) fromPlain.push_back(plain.range(0, 1000));
    EXPECT_EQ(fromEngine, fromPlain);
}

TEST(Random, IntegerRangesStayWithinTheirBounds) {
    struct Case {
        int min, max;  // [min, max)
    };
    // INT_MIN to INT_MAX spans 4294967295, more than an int can hold, so a width computed in int
    // would overflow. {0, 1} and {10, 11} leave one possible result.
    const Case cases[] = {{0, 1}, {0, 2}, {0, 6}, {-3, 3}, {10, 11}, {-100, -90}, {INT_MIN, INT_MAX}, {0, INT_MAX},
                          {INT_MIN, 0}};
    Random r(7);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        int lowest = INT_MAX, highest = INT_MIN;
        for (int i = 0; i < 20000; ++i) {
            const int v = r.range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        // Widened before subtracting for the same reason. Of these cases the widest that passes is
        // -100 to -90; with ten values and 20000 draws, missing an end is practically impossible.
        if (static_cast<std::int64_t>(c.max) - c.min <= 100) {
            EXPECT_EQ(lowest, c.min) << "small ranges reach both ends";
            EXPECT_EQ(highest, c.max - 1);
        }
    }
}

TEST(Random, IntegerRangesAreRoughlyUniform) {
    struct Case {
        int buckets;
        double critical;  // chi-square 0.1 % point for buckets - 1 degrees of freedom
    };
    const Case cases[] = {{2, 10.83}, {3, 13.82}, {6, 20.52}, {7, 22.46}, {10, 27.88}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.buckets);
        Random r(99);
        // Makes the expected count 12000 per bucket whatever the number of buckets.
        const int n = 12000 * c.buckets;
        std::vector<int> counts(static_cast<std::size_t>(c.buckets));
        for (int i = 0; i < n; ++i) ++counts[static_cast<std::size_t>(r.range(0, c.buckets))];
        const double expected = static_cast<double>(n) / c.buckets;
        double chi2 = 0;
        // For two buckets, counts of 12100 and 11900 add 10000 / 12000 each, about 1.67 in total
        // and well below 10.83. The fixed seed gives the same total on each run.
        for (const int k : counts) chi2 += (k - expected) * (k - expected) / expected;
        EXPECT_LT(chi2, c.critical);
    }
}

TEST(Random, AnEmptyRangeGivesItsLowerEnd) {
    Random r(5);
    // Covers equal ends and reversed ones: {7, 3} must give 7, not a value between 3 and 7.
    const std::pair<int, int> empties[] = {{5, 5}, {7, 3}, {0, 0}, {-2, -9}, {INT_MAX, INT_MIN}};
    for (const auto& [min, max] : empties) EXPECT_EQ(r.range(min, max), min);
    EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f);
}

TEST(Random, FloatDrawsStayInTheirInterval) {
    Random r(11);
    float lowest = 1, highest = 0;
    for (int i = 0; i < 100000; ++i) {
        const float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        const float w = r.range(-2.0f, 3.0f);
        ASSERT_GE(w, -2.0f);
        // The upper end is allowed here, unlike for value(), because scaling to a float range can
        // round up to it.
        ASSERT_LE(w, 3.0f);
    }
    // Among 100000 even draws about 100 fall below 0.001, so both ends are sure to be approached.
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
}

}  // namespace
}  // namespace engine
