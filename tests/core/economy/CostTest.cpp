/*
 * Pins the upgrade and hire prices to exact values and checks the chance helper where its answer
 * is certain. Prices are compared as decimal text, since the larger ones do not fit in 32 bits.
 */
#include <gtest/gtest.h>

#include "core/economy/GlobalUtility.h"

namespace {

struct CostCase {
    std::int32_t primaryCost, costPerLevel, level;
    const char* expected;
};

class UpgradeCost : public testing::TestWithParam<CostCase> {};

TEST_P(UpgradeCost, FollowsTheRampAndTheTriangularGrowth) {
    const CostCase& c = GetParam();
    EXPECT_EQ(GlobalUtility::GetUpgradeCost(c.primaryCost, c.costPerLevel, c.level).ToString(),
              c.expected)
        << "level " << c.level;
}

// The cases sit on both sides of the change at level 200, where a wrong comparison would show.
INSTANTIATE_TEST_SUITE_P(
    Table, UpgradeCost,
    testing::Values(CostCase{1000, 100, 0, "10"},  // the ramp starts at 0: the floor of 10
                    CostCase{1000, 100, 1, "10"}, CostCase{1000, 100, 10, "15"},
                    CostCase{1000, 100, 100, "1036807"}, CostCase{1000, 100, 199, "39384189"},
                    // level 200 skips the ramp: 100 × (20100² / 1000) + 1000
                    CostCase{1000, 100, 200, "40402000"},
                    // T(30000)² needs 64 bits: 100 × (T(30000)² / 1000) + 1000
                    CostCase{1000, 100, 30000, "20251350022501000"}));

struct HireCase {
    std::int32_t level;
    const char* expected;
};

class HireCost : public testing::TestWithParam<HireCase> {};

TEST_P(HireCost, IsAPowerOfTheBasePlusTheConstant) {
    EXPECT_EQ(GlobalUtility::GetHireCost(1000, 80000, GetParam().level).ToString(),
              GetParam().expected);
}

// The constant is 1000 and the base 80000: level 0 gives 1 + 1000, level 1 gives 80000 + 1000, and
// level 2 gives 6400000000 + 1000.
INSTANTIATE_TEST_SUITE_P(Defaults, HireCost,
                         testing::Values(HireCase{0, "1001"}, HireCase{1, "81000"},
                                         HireCase{2, "6400001000"},
                                         HireCase{3, "512000000001000"}));

TEST(Probability, CertainAtOneOrMoreAndNeverAtZeroOrLess) {
    // Repeated because a single random draw could give the expected answer by luck.
    for (int i = 0; i < 200; ++i) {
        EXPECT_TRUE(GlobalUtility::Probability(1.0f));
        EXPECT_TRUE(GlobalUtility::Probability(3.5f));
        EXPECT_FALSE(GlobalUtility::Probability(-1.0f));
    }
}

}  // namespace
