#pragma once
// The one seeded generator behind every uniform draw of the game. Its own arithmetic (no standard
// distributions), so a seed gives the same sequence on every platform and library.

#include <cstdint>

#include "base/SeededSequence.h"

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 0) { reseed(seed); }
    void reseed(std::uint64_t seed);
    std::uint64_t seed() const { return seed_; }

    std::uint64_t next() { return sequence_.next(); }  // 64 uniform bits
    // A uniform integer; min when the range is empty.
    int range(int minInclusive, int maxExclusive) { return sequence_.range(minInclusive, maxExclusive); }
    float range(float minInclusive, float maxInclusive);
    float value();                      // uniform in [0, 1)

private:
    std::uint64_t seed_ = 0;
    base::SeededSequence sequence_;
};

}  // namespace engine
