/*
 * Seeds the generator and scales its raw 64-bit draws into floats.
 */
#include "engine/Random.h"

namespace engine {

void Random::reseed(std::uint64_t seed) {
    seed_ = seed;
    sequence_.reseed(seed);
}

// Keeps the top 24 bits, which a float holds exactly, so the result never rounds up to 1.
float Random::value() { return static_cast<float>(next() >> 40) / static_cast<float>(1 << 24); }

float Random::range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace engine
