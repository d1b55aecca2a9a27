// The field controller's pure rules: the progress value handed to the bar (score over the
// three-star score, and 0 where the thresholds make it not a number) and the stars earned.

#include <gtest/gtest.h>

#include <cmath>

#include "field/mainscript.h"

namespace field {
namespace {

TEST(ControllerRules, ProgressIsScoreOverTheThreeStarScore) {
    struct Case {
        int score, star1, star3;
        float expected;
    };
    const Case cases[] = {{1500, 1000, 3000, 0.5f}, {0, 1000, 3000, 0.0f}, {4500, 1000, 3000, 1.5f},
                          {700, 0, 3000, 0.0f},     {700, 1000, 0, 0.0f},  {0, 0, 0, 0.0f}};
    for (const Case& c : cases) {
        const float v = mainscript::progressValue(c.score, c.star1, c.star3);
        EXPECT_TRUE(std::isfinite(v));
        EXPECT_NEAR(v, c.expected, 1e-5f) << c.score << " " << c.star1 << " " << c.star3;
    }
}

TEST(ControllerRules, StarsRiseWithTheScoreAndAreNeverTakenBack) {
    struct Case {
        int score, before, expected;
    };
    const Case cases[] = {{999, 0, 0}, {1500, 0, 1}, {2000, 1, 2}, {3000, 0, 3}, {100, 2, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(mainscript::starsFor(c.score, c.before, 1000, 2000, 3000), c.expected) << c.score;
}

}  // namespace
}  // namespace field
