/*
 * Tests the process-wide random generator: equal seeds repeat a sequence, a fixed seed overrides
 * later seeding, and draws stay in bounds. Because the state is shared, the fixture releases the
 * fixed seed after each test.
 */
#include <vector>

#include <gtest/gtest.h>

#include "platform/random/Random.h"

using engine::Random;

class RandomTest : public ::testing::Test {
protected:
    void TearDown() override { Random::ReleaseFixedSeed(); }
    static std::vector<std::uint32_t> Draw(int n) {
        std::vector<std::uint32_t> out;
        for (int i = 0; i < n; ++i)
            out.push_back(Random::NextUInt());
        return out;
    }
};

TEST_F(RandomTest, SameSeedSameSequenceAndFixedSeedIgnoresReseeding) {
    Random::InitState(42);
    const auto a = Draw(8);
    Random::InitState(42);
    EXPECT_EQ(Draw(8), a);
    Random::InitState(43);
    EXPECT_NE(Draw(8), a);

    Random::FixSeed(42);
    Random::InitState(999);  // what the root object does at start-up from the clock
    EXPECT_EQ(Draw(8), a);
}

TEST_F(RandomTest, RangesStayInBounds) {
    Random::InitState(7);
    for (int i = 0; i < 10000; ++i) {
        const int n = Random::Range(3, 6);
        ASSERT_GE(n, 3);
        // Integer ranges leave out the upper bound, while float ranges may reach theirs.
        ASSERT_LT(n, 6);
        const float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        const float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
    // An empty or reversed range returns its first argument.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
}
