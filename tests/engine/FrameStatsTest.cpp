// Frame statistics: only intervals between two drawn passes in a row count, and neither a rest,
// a pass with nothing new, nor the opening second of start-up; percentiles are nearest-rank.

#include <gtest/gtest.h>

#include <sstream>

#include "engine/FrameStats.h"

namespace engine {
namespace {

constexpr FrameStats::Nanoseconds kMs = 1000000;
constexpr FrameStats::Nanoseconds kAfterStart = 2000 * kMs;

TEST(FrameStats, CountsOnlyIntervalsBetweenDrawnPassesInARow) {
    FrameStats stats;
    stats.loopPass(0, true, true);                   // first frame: start-up begins
    stats.loopPass(500 * kMs, true, false);          // within the opening second: left out
    FrameStats::Nanoseconds t = kAfterStart;
    stats.loopPass(t, true, false);                  // a stall of 1.5 s after start-up: counted
    for (int i = 0; i < 98; ++i) stats.loopPass(t += 16 * kMs, true, false);
    stats.loopPass(t += 20 * kMs, true, false);      // one late frame
    stats.loopPass(t += 16 * kMs, false, false);     // nothing new to show
    stats.loopPass(t += 16 * kMs, true, false);      // not timed: the pass before drew nothing
    stats.loopPass(t += 300 * kMs, true, true);      // after a rest: not timed
    EXPECT_EQ(stats.passes(), 105);
    EXPECT_EQ(stats.drawnFrames(), 104);
    ASSERT_EQ(stats.intervalCount(), 100u);          // the stall, 98 steady, 1 late
    EXPECT_NEAR(stats.intervalPercentile(0.5), 16.0, 1e-3);
    EXPECT_NEAR(stats.intervalPercentile(0.98), 16.0, 1e-3);
    EXPECT_NEAR(stats.intervalPercentile(0.99), 20.0, 1e-3);
    EXPECT_NEAR(stats.intervalPercentile(1.0), 1500.0, 1e-3);
    std::ostringstream out;
    stats.print(out);
    EXPECT_NE(out.str().find("frame-stats: frames 104 drawn 105 passes"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("p99 20.00"), std::string::npos) << out.str();
}

TEST(FrameStats, NoIntervalsGiveZero) {
    FrameStats stats;
    EXPECT_EQ(stats.intervalPercentile(0.99), 0.0);
}

}  // namespace
}  // namespace engine
