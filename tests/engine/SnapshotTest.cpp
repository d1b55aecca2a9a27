// The snapshot's numbers: whole values are written as JSON integers, others as decimals.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Snapshot.h"

namespace {

TEST(SnapshotNumber, WholeValuesAreIntegersAndTheRestDecimals) {
    struct Case {
        double value;
        const char* written;
    };
    const Case cases[] = {{5.0, "5"}, {0.0, "0"}, {-3.0, "-3"}, {30.0, "30"}, {5.5, "5.5"}, {-0.25, "-0.25"}};
    for (const Case& c : cases) {
        const engine::Json j = engine::number(c.value);
        EXPECT_EQ(j.dump(), c.written) << c.value;
        // A value is whole when cutting off its fraction changes nothing: 5.5 becomes 5 and
        // differs, -3.0 stays.
        EXPECT_EQ(j.is_number_integer(), std::trunc(c.value) == c.value) << c.value;
    }
    // Infinity and 1e300 also equal their truncated selves, but no 64-bit integer can hold them,
    // so they must stay floating point.
    EXPECT_TRUE(engine::number(std::numeric_limits<double>::infinity()).is_number_float());
    EXPECT_TRUE(engine::number(1e300).is_number_float());
}

TEST(SnapshotNumber, AFieldDumpsItsCountAsAnInteger) {
    engine::Snapshot snapshot;
    // Left as a floating-point JSON value, this would dump as 29.0.
    snapshot.setField("moves", [] { return std::optional<engine::Json>(engine::number(29.0f)); });
    EXPECT_EQ(snapshot.build().dump(), R"({"moves":29})");
}

}  // namespace
