/*
 * Compares the pricing functions with tables of exact results, without a shop floor. Prices are
 * big integers, and the rip-off, crit and jar factors are fixed point with 10000 standing for 1,
 * so amounts of any length keep all their digits. Whether a step rounds or truncates differs
 * between the functions, and many rows are chosen to sit on that difference. The last test covers
 * the upgrade item's text and effect.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/economy/zuWorkerPricing.h"
#include "core/economy/zuWorkerStatus.h"

namespace {

namespace wp = zuWorkerPricing;

// Text can hold amounts too long for an integer literal, such as the 30-digit rows below.
BigInteger Big(const char* text) {
    return BigInteger::Parse(text);
}

TEST(WorkerPricingTest, RipOffAppliesTheRoundedFixedPointFactor) {
    struct Case {
        const char* base;
        float ripOff;
        const char* expected;
    };
    // Two different roundings meet here: the factor goes to the nearest whole number, but the
    // division of the product by 10000 truncates. The 30-digit row would lose digits if the price
    // passed through a float or a double.
    const std::vector<Case> cases = {
        {"1000", 0.25f, "1250"},
        {"1000", 0.0f, "1000"},
        {"3", 0.5f, "4"},              // 3 × 15000 / 10000 = 4.5, truncated
        {"7", 0.33333f, "9"},          // factor 13333: 93331 / 10000
        {"10000", 0.00004f, "10000"},  // factor 10000.4 rounds down
        {"10000", 0.00016f, "10002"},  // factor 10001.6 rounds up
        {"123456789012345678901234567890", 1.0f, "246913578024691357802469135780"},
        {"0", 3.0f, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " ripOff " + std::to_string(c.ripOff));
        EXPECT_EQ(wp::ApplyRipOff(Big(c.base), c.ripOff), Big(c.expected));
    }
}

TEST(WorkerPricingTest, CritAddsThePriceTimesTheCombinedBonus) {
    struct Case {
        const char* price;
        float propertyBonus, statusBonus;
        std::int64_t factor;
        const char* expected;
    };
    // The factor is ((1 + property bonus) × (1 + status bonus) − 1) × 10000, and its share of the
    // price is added to the price. Bonuses of 1 and 1 give 2 × 2 − 1 = 3, so the crit pays four
    // times the price.
    const std::vector<Case> cases = {
        {"1250", 1.0f, 0.0f, 10000, "2500"},  // the default: a crit pays double
        {"1000", 1.0f, 0.5f, 20000, "3000"},  // (2 × 1.5 − 1)
        {"999", 0.5f, 0.0f, 5000, "1498"},    // 999 + 499 (499.5 truncated)
        {"1000", 0.0f, 0.0f, 0, "1000"},
        {"123456789012345678901234567890", 1.0f, 1.0f, 30000, "493827156049382715604938271560"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        EXPECT_EQ(wp::CritBonusFactor(c.propertyBonus, c.statusBonus), c.factor);
        EXPECT_EQ(wp::ApplyCrit(Big(c.price), c.propertyBonus, c.statusBonus), Big(c.expected));
    }
}

TEST(WorkerPricingTest, PurpleJarFactorIsTruncatedFixedPoint) {
    struct Case {
        float multiplier;
        std::int32_t factor;
        const char* price;
        const char* expected;
    };
    // The jar factor replaces the price instead of adding to it: 1.5 means one and a half times,
    // and 0.1 leaves a tenth. Unlike the rip-off factor, it is cut off and not rounded.
    const std::vector<Case> cases = {
        {1.5f, 15000, "1001", "1501"},  // 1001 × 15000 / 10000 = 1501.5, truncated
        {1.0f, 10000, "1001", "1001"},
        {2.0f, 20000, "12345678901234567890", "24691357802469135780"},
        {1.23456f, 12345, "10000", "12345"},  // 12345.6 is truncated, not rounded
        {0.1f, 1000, "1000", "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.multiplier);
        EXPECT_EQ(wp::JarFactor(c.multiplier), c.factor);
        EXPECT_EQ(wp::ApplyJar(Big(c.price), c.multiplier), Big(c.expected));
    }
}

// Converting a NaN or an out-of-range float to an integer is undefined in C++. A NaN must give
// 10000, which leaves the price unchanged, and values too large either way stop at the 32-bit
// limits.
TEST(WorkerPricingTest, BrokenJarFactorsNeverMakeUndefinedIntegers) {
    EXPECT_EQ(wp::JarFactor(std::numeric_limits<float>::quiet_NaN()), 10000);
    EXPECT_EQ(wp::JarFactor(1e30f), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(wp::JarFactor(-1e30f), std::numeric_limits<std::int32_t>::min());
}

TEST(WorkerPricingTest, CooldownIsTheIntervalOverQuickAndTheGoldJar) {
    struct Case {
        float sellInterval, quick, accel, expected;
    };
    // The cooldown is the interval / (1 + quick) / gold jar factor: 3 / 1.5 = 2 s, and 1 s with a
    // jar factor of 2. Quick adds to 1, so a quick of 0 leaves the interval as it is.
    const std::vector<Case> cases = {
        {3, 0.5f, 1, 2},  // quick 0.5, no gold jar
        {3, 0.5f, 2, 1},  // with a gold jar factor of 2
        {3, 0, 1, 3},
        {1.2f, 2, 1.5f, 1.2f / 3 / 1.5f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(wp::Cooldown(c.sellInterval, c.quick, c.accel), c.expected);
}

TEST(WorkerPricingTest, IncomePerMinuteUsesThreeDecimalRatesAndRoundsHalvesUp) {
    struct Case {
        std::string what;
        wp::PerMinuteInputs in;
        const char* expected;
    };
    // A is the sales per second in thousandths, (1 + quick) / interval, and B the expected price
    // factor in thousandths, 1 + crit chance × crit bonus. Both are rounded before use, so 1/7
    // becomes 143. The 60 turns seconds into a minute, and dividing by 1e6 removes both scales in
    // one final rounding.
    const std::vector<Case> cases = {
        // A = 333, B = 1000: 100 × 60 × 333 × 1000 = 1998000000 → 1998.
        {"the worked example", {Big("100"), 3, 0, 1, 0, 0}, "1998"},
        // A = 500, B = round((1 × 0.1 + 1) × 1000) = 1100: 100 × 60 × 500 × 1100 / 1e6 = 3300.
        {"crit chance raises the expected price", {Big("100"), 3, 0.5f, 1, 0, 0.1f}, "3300"},
        // The crit probability is not capped: 1.5 gives B = 2500.
        {"uncapped crit", {Big("100"), 2, 0, 1, 0, 1.5f}, "7500"},
        // 7 × 60 × 333 × 1000 = 139860000 → 139.86 rounds up to 140.
        {"a remainder above the half rounds up", {Big("7"), 3, 0, 1, 0, 0}, "140"},
        // A = 125: 1 × 60 × 125 × 1000 = 7500000 → 7.5 → 8.
        {"an exact half goes up", {Big("1"), 8, 0, 1, 0, 0}, "8"},
        // A = 143: 2 × 60 × 143 × 1000 = 17160000 → 17.16 rounds down.
        {"a remainder below the half rounds down", {Big("2"), 7, 0, 1, 0, 0}, "17"},
        {"no price, no income", {Big("0"), 3, 0, 1, 0, 0.5f}, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(wp::SellPricePerMinute(c.in), Big(c.expected));
    }
}

}  // namespace

namespace {

TEST(WorkerItemTest, DescriptionShowsWhatTheLevelsAddInItsFormat) {
    struct Case {
        float primaryValue, valuePerLevel;
        int level;
        bool percentage;
        const char* format;
        const char* expected;
    };
    // The percentage flag only multiplies the number by 100: 0.025 × 3 becomes 7.5, while 1500 × 2
    // without it stays 3,000. The percent sign comes from the description text, so it shows in
    // both cases.
    const std::vector<Case> cases = {
        {0.5f, 0.1f, 3, true, "#,##0", "+30 %"},  // the primary value is not part of it
        {0, 0.025f, 3, true, "0.0", "+7.5 %"},
        {0, 1500, 2, false, "#,##0", "+3,000 %"},
        {0, 0.1f, 0, true, "#,##0", "+0 %"},
    };
    for (const Case& c : cases) {
        zuWorkerStatusItem item;
        item.primaryValue = c.primaryValue;
        item.valuePerLevel = c.valuePerLevel;
        item.level.set(static_cast<std::int16_t>(c.level));
        item._isPercentage = c.percentage;
        item._numberFormat = c.format;
        item._description = "+{0} %";
        EXPECT_EQ(item.desciption(), c.expected);
        // The effect does include the primary value: the first row gives 0.5 + 0.1 × 3 = 0.8,
        // though its text shows only 30.
        EXPECT_FLOAT_EQ(item.effect(), c.primaryValue + c.valuePerLevel * c.level);
    }
}

}  // namespace
