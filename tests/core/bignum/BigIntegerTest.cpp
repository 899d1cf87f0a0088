/*
 * Pins down BigInteger's contract: which texts parse, how division rounds, exactness beyond 64
 * bits, decimal digit counts, logarithms and numeric formats. The tests are independent and share
 * only the Big helper, which makes values too long for a C++ integer literal. Expected results are
 * plain ints or canonical text, so comparison with ints and ToString are exercised along the way.
 * Failures are told apart by exception type: FormatError for bad text or a bad format,
 * domain_error for a zero divisor, out_of_range for a negative exponent, overflow_error for a
 * conversion that does not fit.
 */
#include "core/bignum/BigInteger.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "framework/runtime/Format.h"

namespace {

using CUtility::FormatError;

BigInteger Big(const char* text) {
    return BigInteger::Parse(text);
}

TEST(BigInteger, ParsesIntegerTextOnly) {
    struct Case {
        const char* text;
        const char* canonical;
    };
    // Surrounding whitespace, one sign and leading zeros are accepted but do not survive into the
    // canonical text. Zero has a single form, so "-0" comes back as "0".
    const Case good[] = {
        {"0", "0"},
        {"  123  ", "123"},
        {"+5", "5"},
        {"-42", "-42"},
        {"\t7\n", "7"},
        {"000123", "123"},
        {"-0", "0"},
        {"\v\f-9\r", "-9"},
        {"123456789012345678901234567890123456789", "123456789012345678901234567890123456789"},
    };
    for (const Case& c : good)
        EXPECT_EQ(Big(c.text).ToString(), c.canonical) << c.text;

    // The last literal is split in two because a hex escape takes in all hex digits that follow
    // it: the 1 would otherwise become part of the escape.
    const char* bad[] = {"",
                         " ",
                         "+",
                         "-",
                         "12a",
                         "1 2",
                         "0x10",
                         "1e5",
                         "--1",
                         "+-1",
                         "1.0",
                         "1,000",
                         "\xEF\xBC\x91" /* fullwidth 1 */,
                         ("\xC2\xA0" "1") /* no-break space, then 1 */};
    for (const char* text : bad) {
        EXPECT_THROW(BigInteger::Parse(text), FormatError) << text;
        // The starting 7 shows that a failed TryParse leaves its output alone instead of zeroing
        // it.
        BigInteger untouched = 7;
        EXPECT_FALSE(BigInteger::TryParse(text, untouched)) << text;
        EXPECT_EQ(untouched, 7);
    }
}

TEST(BigInteger, DivisionTruncatesTowardZero) {
    struct Case {
        int a, b, quotient, remainder;
    };
    // The remainder takes the sign of the dividend, so quotient × divisor + remainder gives the
    // dividend back: -3 × 2 + -1 = -7. Rounding down would give -4 and 1 instead.
    const Case cases[] = {
        {7, 2, 3, 1}, {-7, 2, -3, -1}, {7, -2, -3, 1}, {-7, -2, 3, -1}, {6, 3, 2, 0}, {1, 5, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BigInteger(c.a) / BigInteger(c.b), c.quotient) << c.a << "/" << c.b;
        EXPECT_EQ(BigInteger(c.a) % BigInteger(c.b), c.remainder) << c.a << "%" << c.b;
        BigInteger remainder;
        EXPECT_EQ(BigInteger::DivRem(c.a, c.b, remainder), c.quotient);
        EXPECT_EQ(remainder, c.remainder);
    }
    // The game's fixed point: x × n / 10000.
    EXPECT_EQ(Big("6000") * 9773 / 10000, 5863);
    EXPECT_THROW(BigInteger(1) / BigInteger(0), std::domain_error);
    EXPECT_THROW(BigInteger(1) % BigInteger(0), std::domain_error);
    BigInteger r;
    EXPECT_THROW(BigInteger::DivRem(1, 0, r), std::domain_error);
}

TEST(BigInteger, ArithmeticBeyondSixtyFourBits) {
    // All nines, so adding 1 carries through the whole number. The square follows (10^n - 1)^2 =
    // 10^2n - 2 × 10^n + 1, hence the 8 in the middle and the final 1.
    const BigInteger a = Big("99999999999999999999999999999999");
    EXPECT_EQ((a + 1).ToString(), "100000000000000000000000000000000");
    EXPECT_EQ((BigInteger(0) - a).ToString(), "-99999999999999999999999999999999");
    EXPECT_EQ((a * a).ToString(),
              "9999999999999999999999999999999800000000000000000000000000000001");
    EXPECT_EQ(-a + a, 0);
    BigInteger b = 10;
    b += 5;
    b *= 3;
    b -= 1;
    b /= 4;
    b %= 7;
    EXPECT_EQ(b, 4);  // ((10 + 5) × 3 − 1) / 4 = 11, 11 % 7 = 4

    EXPECT_EQ(BigInteger::Pow(10, 30), Big("1000000000000000000000000000000"));
    EXPECT_EQ(BigInteger::Pow(-2, 3), -8);
    EXPECT_EQ(BigInteger::Pow(0, 0), 1);
    EXPECT_THROW(BigInteger::Pow(2, -1), std::out_of_range);
    EXPECT_EQ(BigInteger::Max(a, 5), a);
    EXPECT_EQ(BigInteger::Min(a, 5), 5);
    EXPECT_EQ(BigInteger::Abs(-a), a);

    EXPECT_LT(BigInteger(-1), 0);
    EXPECT_GT(a, BigInteger::Pow(10, 31));
    // A double loses its fraction toward zero, as division does; NaN has no integer value and
    // throws.
    EXPECT_EQ(BigInteger(2.9), 2);
    EXPECT_EQ(BigInteger(-2.9), -2);
    EXPECT_THROW(BigInteger(std::nan("")), std::overflow_error);
    // Narrowing is checked: 2147483647 is the largest 32-bit value, and one more throws rather
    // than wrapping.
    EXPECT_EQ(BigInteger(2147483647).ToInt32(), 2147483647);
    EXPECT_THROW(BigInteger(2147483648LL).ToInt32(), std::overflow_error);
    EXPECT_THROW(a.ToInt64(), std::overflow_error);
    EXPECT_EQ(BigInteger(-9000000000000000000LL).ToInt64(), -9000000000000000000LL);
}

TEST(BigInteger, Log10IsExactAtPowersOfTen) {
    for (int k = 0; k <= 80; ++k) {
        const BigInteger power = BigInteger::Pow(10, k);
        // Compared for equality, not nearness: a result a hair below k would lose a whole digit
        // once rounded down.
        EXPECT_EQ(BigInteger::Log10(power), static_cast<double>(k)) << "10^" << k;
        EXPECT_EQ(power.DecimalDigitCount(), k + 1);
        // 10^0 - 1 is 0, which counts as one digit and has no finite logarithm, so the rule below
        // starts at k = 1.
        if (k > 0) {
            const BigInteger below = power - 1;
            EXPECT_EQ(below.DecimalDigitCount(), k);
            // From 15 digits on, log10(10^k - 1) rounds to k itself in double precision.
            if (k <= 14) {
                EXPECT_LT(BigInteger::Log10(below), static_cast<double>(k)) << k;
            }
        }
    }
    EXPECT_NEAR(BigInteger::Log10(999), std::log10(999.0), 1e-15);
    EXPECT_NEAR(BigInteger::Log10(Big("123456789012345678901234567890")), 29.091514977, 1e-9);
    EXPECT_EQ(BigInteger::Log10(0), -INFINITY);
    EXPECT_TRUE(std::isnan(BigInteger::Log10(-5)));
    EXPECT_EQ(BigInteger(0).DecimalDigitCount(), 1);
    EXPECT_EQ(BigInteger(-12345).DecimalDigitCount(), 5);
}

TEST(BigInteger, FormatsWithNumericFormats) {
    const BigInteger big = Big("12345678901234567890");
    EXPECT_EQ(CUtility::Format("{0:#,##0}", big), "12,345,678,901,234,567,890");
    EXPECT_EQ(CUtility::Format("{0}", big), "12345678901234567890");
    EXPECT_EQ(big.ToString("+#,##0"), "+12,345,678,901,234,567,890");
    EXPECT_EQ(big.ToString("0"), "12345678901234567890");
    // "#" writes no digit for zero, so the text is empty; the split notation relies on the same
    // rule to drop zero blocks.
    EXPECT_EQ(BigInteger(0).ToString("#"), "");
    EXPECT_EQ(BigInteger(-1234).ToString("#,##0"), "-1,234");
    EXPECT_THROW(big.ToString("Q"), FormatError);
}

}  // namespace
