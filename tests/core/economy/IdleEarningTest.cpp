#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/economy/zuIdleEarning.h"

namespace {

struct IdleCase {
    std::int64_t ipm;
    std::int64_t seconds;
    const char* full;
    const char* capped;
    float rate;
    std::int32_t k;
    const char* amount;
};

class IdleEarningTable : public testing::TestWithParam<IdleCase> {};

// Income per minute 6000 (and the truncation cases), maxIdleTime 14400, default rates.
TEST_P(IdleEarningTable, MatchesTheFormula) {
    const IdleCase& c = GetParam();
    const zuIdleEarningResult r =
        zuIdleEarning::Compute(BigInteger(c.ipm), c.seconds, {1.0f, 0.2f, 0.65f, 14400});
    EXPECT_EQ(r.fullIncome.ToString(), c.full);
    EXPECT_EQ(r.cappedIncome.ToString(), c.capped);
    EXPECT_NEAR(r.rate, c.rate, 1e-6);
    EXPECT_EQ(r.k, c.k);
    EXPECT_EQ(r.amount.ToString(), c.amount);
}

INSTANTIATE_TEST_SUITE_P(
    Table, IdleEarningTable,
    testing::Values(IdleCase{6000, 60, "6000", "6000", 0.9773038f, 9773, "5863"},
                    IdleCase{6000, 3600, "360000", "360000", 0.6750990f, 6750, "243000"},
                    // At the cap the 32-bit interpolation lands just below 0.2: k is 1999.
                    IdleCase{6000, 14400, "1440000", "1440000", 0.1999999f, 1999, "287856"},
                    IdleCase{6000, 100000, "10000000", "1440000", 0.1999999f, 1999, "287856"},
                    // 1 × 30 / 60 truncates to 0: nothing to pay.
                    IdleCase{1, 30, "0", "0", 0.9855362f, 9855, "0"},
                    // 7 × 30 / 60 = 3, then 3 × 9855 / 10000 = 2.
                    IdleCase{7, 30, "3", "3", 0.9855362f, 9855, "2"}));

TEST(IdleEarning, TheRateAtTheCapIsJustBelowTheMinimum) {
    const auto r = zuIdleEarning::Compute(BigInteger(6000), 14400, {1.0f, 0.2f, 0.65f, 14400});
    EXPECT_LT(r.rate, 0.2f);
    EXPECT_EQ(r.k, 1999);
}

struct NothingCase {
    const char* what;
    std::int64_t ipm;
    std::int64_t seconds;
    zuIdleEarningSettings settings;
};

class IdleEarningPaysNothing : public testing::TestWithParam<NothingCase> {};

// A negative time away (an exit stored later than the server time) or settings that make the
// rate NaN must pay 0, and decide so before a float is converted (undefined for NaN).
TEST_P(IdleEarningPaysNothing, NeverNegativeOrUndefined) {
    const NothingCase& c = GetParam();
    const auto r = zuIdleEarning::Compute(BigInteger(c.ipm), c.seconds, c.settings);
    EXPECT_EQ(r.amount.Sign(), 0) << c.what << ": " << r.amount.ToString();
    EXPECT_GE(r.k, 0) << c.what;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, IdleEarningPaysNothing,
    testing::Values(NothingCase{"no time away", 6000, 0, {}},
                    NothingCase{"negative time away", 6000, -3600, {1.0f, 0.2f, 0.65f, 14400}},
                    NothingCase{"no income", 0, 3600, {}},
                    NothingCase{"NaN power factor", 6000, 3600, {1.0f, 0.2f, kNaN, 14400}},
                    NothingCase{"NaN rates", 6000, 3600, {kNaN, kNaN, 0.65f, 14400}},
                    NothingCase{"no cap", 6000, 3600, {1.0f, 0.2f, 0.65f, 0}},
                    NothingCase{"negative cap", 6000, 3600, {1.0f, 0.2f, 0.65f, -5}}));

}  // namespace
