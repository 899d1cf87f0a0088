#pragma once
// The game's random generator (xorshift128). Seeded from the clock at start-up unless a seed
// is fixed (--seed N), in which case later seeding is ignored and runs are reproducible.

#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(std::uint32_t seed);
    // Fixes the seed for the whole run: InitState is ignored from now on.
    static void FixSeed(std::uint32_t seed);
    static void ReleaseFixedSeed();
    static bool seedFixed();

    static std::uint32_t NextUInt();
    // [0, 1]
    static float value();
    // [min, max] for floats.
    static float Range(float min, float max);
    // [min, max) for integers; min when max <= min.
    static int Range(int min, int max);
};

}  // namespace engine
