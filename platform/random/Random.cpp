/*
 * Draws random numbers from one process-wide state of four 32-bit words. Floats and integers come
 * from the same sequence, so the order of calls decides the results after a given seed.
 */
#include "platform/random/Random.h"

namespace engine {

namespace {

struct State {
    std::uint32_t x = 123456789, y = 362436069, z = 521288629, w = 88675123;
    bool fixed = false;
};

State& state() {
    static State s;
    return s;
}

void Seed(std::uint32_t seed) {
    auto& s = state();
    // Spread the seed over the four words (an LCG, as generators of this family usually do).
    s.x = seed;
    // The + 1 keeps the state from being all zeros, where xorshift would stay forever: seed 0
    // gives y = 1.
    s.y = s.x * 1812433253u + 1;
    s.z = s.y * 1812433253u + 1;
    s.w = s.z * 1812433253u + 1;
}

}  // namespace

void Random::InitState(std::uint32_t seed) {
    if (!state().fixed) Seed(seed);
}

void Random::FixSeed(std::uint32_t seed) {
    Seed(seed);
    state().fixed = true;
}

void Random::ReleaseFixedSeed() {
    state().fixed = false;
}
bool Random::seedFixed() {
    return state().fixed;
}

std::uint32_t Random::NextUInt() {
    auto& s = state();
    std::uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
    return s.w;
}

float Random::value() {
    // 23 bits fit a float exactly, and all of them set gives exactly 1.
    return static_cast<float>(NextUInt() & 0x7FFFFF) / static_cast<float>(0x7FFFFF);
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Subtracting in 64 bits avoids signed overflow on wide ranges. Range(-2, 3) has span 5, so a
    // draw of 12 gives -2 + 2 = 0.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(static_cast<std::int64_t>(min) + NextUInt() % span);
}

}  // namespace engine
