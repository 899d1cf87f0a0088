/*
 * Pins the exact text written for custom patterns, standard format letters and the empty format,
 * given integers, floats, exact decimals and integers held as text. Most tests run a table of
 * value, format and expected text, and a failing row prints its input and format. One test has no
 * expected texts: it sends the same digits through FormatIntegerText and FormatDecimal and
 * requires equal results. The tests share no state, so rows can be added or run on their own.
 */
#include "framework/runtime/NumberFormat.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace {

using CUtility::DecimalNumber;
using CUtility::FormatDecimal;
using CUtility::FormatError;
using CUtility::FormatFloating;
using CUtility::FormatInteger;
using CUtility::FormatIntegerText;
using CUtility::FormatUnsigned;

struct IntegerCase {
    std::int64_t value;
    const char* spec;
    const char* expected;
};

TEST(NumberFormat, IntegersWithCustomAndStandardFormats) {
    // Digits fill the placeholders from the right and the leftmost one takes the surplus: 123456
    // with ##-## gives 1234-56. Each comma after the last placeholder divides by 1000, so 1234567
    // with "#,##0," is 1234.567 and rounds to 1,235. An empty negative section falls back to the
    // first one with a minus sign in front. The last row is the one value whose magnitude does not
    // fit in 64 signed bits, so it cannot simply be negated.
    const IntegerCase cases[] = {
        // The game's patterns.
        {0, "0", "0"},
        {1234567, "0", "1234567"},
        {1234567, "#,##0", "1,234,567"},
        {0, "#,##0", "0"},
        {999, "#,##0", "999"},
        {-1234, "#,##0", "-1,234"},
        {5, "+#,##0", "+5"},
        {1234, "+#,##0", "+1,234"},
        {0, "#", ""},
        {123, "#", "123"},
        {1234, "#,##0.##", "1,234"},
        {1234, "0.0", "1234.0"},
        // Placeholders, padding and literals.
        {12, "000", "012"},
        {1, "0,000", "0,001"},
        {1234, "##-##", "12-34"},
        {123456, "##-##", "1234-56"},
        {5, "0' pcs'", "5 pcs"},
        {5, "\"[\"0\"]\"", "[5]"},
        {5, "\\#0", "#5"},
        {7, "0원", "7원"},
        // Dividing commas and percent.
        {1234567, "#,##0,", "1,235"},
        {1234567890, "#,,", "1235"},
        {25, "0%", "2500%"},
        // Sections: positive;negative;zero. The negative section carries its own sign.
        {5, "0;(0);zero", "5"},
        {-5, "0;(0);zero", "(5)"},
        {0, "0;(0);zero", "zero"},
        {-5, "0;", "-5"},
        {-5, "0;;zero", "-5"},
        // Scientific.
        {12345, "0.00E+00", "1.23E+04"},
        {12345, "0.0e0", "1.2e4"},
        // Standard.
        {1234567, "N0", "1,234,567"},
        {1234, "n1", "1,234.0"},
        {5, "F2", "5.00"},
        {42, "D5", "00042"},
        {-42, "D5", "-00042"},
        {42, "D", "42"},
        {12345, "G", "12345"},
        {12345, "G2", "1.2E+04"},
        {12345, "E2", "1.23E+004"},
        {255, "X", "FF"},
        {255, "x4", "00ff"},
        {1, "P1", "100.0 %"},
        {std::numeric_limits<std::int64_t>::min(), "#,##0", "-9,223,372,036,854,775,808"},
    };
    for (const IntegerCase& c : cases)
        EXPECT_EQ(FormatInteger(c.value, c.spec), c.expected)
            << c.value << " with \"" << c.spec << "\"";
    // This value is above the signed 64-bit range and can only be passed through the unsigned
    // function.
    EXPECT_EQ(FormatUnsigned(std::numeric_limits<std::uint64_t>::max(), "N0"),
              "18,446,744,073,709,551,615");
}

TEST(NumberFormat, FormatsItCannotApplyFailWithFormatError) {
    // Unknown letters, unclosed quotes, a backslash with nothing after it and precisions that are
    // too large must throw, not yield a partial text.
    const char* bad[] = {"Z", "C2", "0'unterminated", "0\\", "\"x", "F1000", "N99999999999"};
    for (const char* spec : bad)
        EXPECT_THROW(FormatInteger(5, spec), FormatError) << spec;
    // A negative number has no hexadecimal form here; it is refused, not written as its two's
    // complement bits.
    EXPECT_THROW(FormatInteger(-1, "X"), FormatError);
    EXPECT_THROW(FormatFloating(1.5, "D", false), FormatError);
    EXPECT_THROW(FormatFloating(1.5, "X2", false), FormatError);
    // D wants a whole number. 1.5 is refused, while 12.00 is accepted in the test of exact
    // decimals below.
    EXPECT_THROW(FormatDecimal({false, "1", "5"}, "D"), FormatError);
    EXPECT_THROW(FormatDecimal({false, "12a", ""}, "0"), FormatError);
    EXPECT_THROW(FormatIntegerText("12 3", "0"), FormatError);
    // The message names the format.
    try {
        // If nothing is thrown, FAIL() reports it. An exception of another type is not caught here
        // and fails the test as well.
        FormatInteger(5, "Z9");
        FAIL();
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("Z9"), std::string::npos);
    }
}

// The value is held as a double in both cases. The single flag says that it came from a 32-bit
// float, whose shorter digits are the ones to show.
struct FloatCase {
    double value;
    bool single;
    const char* spec;
    const char* expected;
};

TEST(NumberFormat, FloatsRoundHalfAwayFromZeroOnTheirDigits) {
    // With the flag set, rounding works on the digits shown: 1.15f is stored slightly below 1.15,
    // yet F1 gives 1.2. Without it, F2 rounds the exact binary value, so 1.005 gives 1.00. A
    // result that rounds to zero loses its minus sign, and with three sections it takes the zero
    // section: -0.4 gives "zero".
    const FloatCase cases[] = {
        // A 32-bit float shows its own digits, not those of its widening to 64 bits.
        {0.1f, true, "", "0.1"},
        {0.1, false, "", "0.1"},
        {static_cast<double>(0.1f), false, "", "0.10000000149011612"},
        {0.1f, true, "0.#########", "0.1"},
        {0.1f * 100.0f, true, "#,##0", "10"},
        {1.15f, true, "F1", "1.2"},
        {12.345f, true, "#,##0.##", "12.35"},
        // Frame rate display.
        {59.95f, true, "n1", "60.0"},
        {1234.56f, true, "n1", "1,234.6"},
        {0.0f, true, "n1", "0.0"},
        // Prices.
        {1234.5f, true, "#,##0.##", "1,234.5"},
        {1234.0f, true, "#,##0.##", "1,234"},
        {0.005, false, "#,##0.##", "0.01"},
        {4400.0f, true, "#,##0.##", "4,400"},
        // Progress in percent.
        {50.0f, true, "0.0", "50.0"},
        // Doubles at their exact binary value in standard formats: 0.125 is a true tie,
        // 1.005 lies just below one.
        {0.125, false, "F2", "0.13"},
        {1.005, false, "F2", "1.00"},
        {2.5, false, "F0", "3"},
        {-2.5, false, "F0", "-3"},
        {0.5, false, "0", "1"},
        {-0.001, false, "F2", "0.00"},
        {-0.4, false, "0", "0"},
        {-0.4, false, "0;(0);zero", "zero"},
        {0.5, false, "P0", "50 %"},
        {1234.5678, false, "E3", "1.235E+003"},
        {0.00012, false, "0.0e0", "1.2e-4"},
        // General form: scientific beyond 15 (64-bit) or 7 (32-bit) digits and below 1E-05.
        {1e14, false, "", "100000000000000"},
        {1e15, false, "", "1E+15"},
        {1e-5, false, "", "1E-05"},
        {0.0001, false, "", "0.0001"},
        {1234567.0f, true, "", "1234567"},
        {1e7f, true, "", "1E+07"},
        {-0.0, false, "", "0"},
        {123.456, false, "G4", "123.5"},
    };
    for (const FloatCase& c : cases)
        EXPECT_EQ(FormatFloating(c.value, c.spec, c.single), c.expected)
            << c.value << (c.single ? "f" : "") << " with \"" << c.spec << "\"";
}

TEST(NumberFormat, SpecialFloatValues) {
    const double inf = std::numeric_limits<double>::infinity();
    // NaN and the infinities have no digits to place, so the pattern and the precision have no
    // effect on them.
    EXPECT_EQ(FormatFloating(std::nan(""), "#,##0", false), "NaN");
    EXPECT_EQ(FormatFloating(inf, "", false), "Infinity");
    EXPECT_EQ(FormatFloating(-inf, "N2", true), "-Infinity");
    // Extremes keep every digit.
    EXPECT_EQ(FormatFloating(std::numeric_limits<double>::max(), "F0", false).size(), 309u);
    // The smallest positive double is far below 0.005 and rounds to zero at two places.
    EXPECT_EQ(FormatFloating(std::numeric_limits<double>::denorm_min(), "F2", false), "0.00");
}

TEST(NumberFormat, ExactDecimalsAndIntegerText) {
    // The braces hold the sign, the digits before the point and the digits after it. Either digit
    // text may be empty, and surplus zeros at the outer ends are dropped by the empty format: 007
    // gives 7, and 7 with 50 gives 7.5.
    EXPECT_EQ(FormatDecimal({false, "1234", "5"}, "#,##0.##"), "1,234.5");
    EXPECT_EQ(FormatDecimal({true, "0", "005"}, "0.00"), "-0.01");
    EXPECT_EQ(FormatDecimal({false, "", "5"}, "0.0"), "0.5");
    EXPECT_EQ(FormatDecimal({false, "007", ""}, ""), "7");
    EXPECT_EQ(FormatDecimal({false, "7", "50"}, ""), "7.5");
    EXPECT_EQ(FormatDecimal({false, "12", "00"}, "D3"), "012");  // a whole number counts as integer
    // 30 digits go through unchanged.
    EXPECT_EQ(FormatIntegerText("123456789012345678901234567890", "#,##0"),
              "123,456,789,012,345,678,901,234,567,890");
    // The plus in the pattern is a plain literal. The number's own minus goes in front of the
    // whole pattern, which gives "-+".
    EXPECT_EQ(FormatIntegerText("-999999999999999999999", "+#,##0"),
              "-+999,999,999,999,999,999,999");
    EXPECT_EQ(FormatIntegerText("99999999999999999999", "N0"), "99,999,999,999,999,999,999");
    // Twenty nines exceed even the unsigned 64-bit range. Rounding to two digits carries through
    // all of them, so the mantissa becomes 1.0 and the exponent rises from 19 to 20.
    EXPECT_EQ(FormatIntegerText("99999999999999999999", "E1"), "1.0E+020");
}

// Integer text takes a direct path for patterns that only place digits between literals; every
// pattern must still write what the general engine (reached through FormatDecimal) writes.
TEST(NumberFormat, IntegerTextMatchesTheGeneralEngineForEveryPattern) {
    // A pattern given a direct path should also be listed here, since this comparison is what ties
    // that path to the general engine.
    const std::string_view specs[] = {
        // Direct: digits with literals around them.
        "0",
        "#,##0",
        "+#,##0",
        "#",
        "##",
        "00000",
        "#,##0 G",
        "'$'#,##0",
        "\\#0\\%",
        ",0",
        "0,0",
        "#,,##0",
        "000,000",
        "x0y",
        // General: scaling, points, exponents, sections, split runs, no placeholder.
        "#,##0,",
        "0,,",
        "0%",
        "0\xE2\x80\xB0",
        "0.00",
        "#.",
        "0E+00",
        "#,##0;(#,##0)",
        "0;-0;zero",
        "0;",
        "0-0",
        "0 ,",
        "text",
    };
    // The fixed seed repeats the same cases on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> length(1, 80);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> leadingZeros(0, 3);
    for (int n = 0; n < 400; ++n) {
        std::string digits;
        // A quarter of the cases carry leading zeros, and some are all zeros.
        if (n % 4 == 0) digits.append(static_cast<std::size_t>(leadingZeros(random)), '0');
        // Every 37th case adds no random digits, leaving just the leading zeros, if there are
        // some.
        if (n % 37 != 0) {
            // The first 80 cases step through the lengths 1 to 20, which covers each position of
            // the group separators. Later ones draw up to 80 digits, far beyond 64 bits.
            const int size = n < 80 ? n % 20 + 1 : length(random);
            for (int i = 0; i < size; ++i)
                digits.push_back(static_cast<char>('0' + digit(random)));
        }
        // Reached, for example, at n = 37, which is neither a multiple of 4 nor given random
        // digits.
        if (digits.empty()) digits = "0";
        // The text carries its sign in front, while FormatDecimal takes it as a flag beside the
        // bare digits. Zeros are run with a minus too, so both routes must treat negative zero
        // alike.
        for (const bool negative : {false, true}) {
            const std::string text = (negative ? "-" : "") + digits;
            for (const std::string_view spec : specs)
                ASSERT_EQ(FormatIntegerText(text, spec),
                          FormatDecimal({negative, digits, ""}, spec))
                    << text << " with \"" << spec << "\"";
        }
    }
}

TEST(NumberFormat, IntegerTextWithLiteralsZerosAndSigns) {
    struct Case {
        const char* text;
        const char* spec;
        const char* expected;
    };
    // These results are written out because the comparison above cannot notice a mistake that both
    // routes share. The minus stands before a leading literal, as in -$1,234,567, negative zero
    // loses it, and separators also appear among padding zeros, as in 000,123.
    const Case cases[] = {
        {"0", "#", ""},
        {"-0", "0", "0"},
        {"007", "#,##0", "7"},
        {"42", "00000", "00042"},
        {"-1234", "+#,##0", "-+1,234"},
        {"1234", "#,##0 G", "1,234 G"},
        {"-1234567", "'$'#,##0", "-$1,234,567"},
        {"123", "000,000", "000,123"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatIntegerText(c.text, c.spec), c.expected) << c.text << " " << c.spec;
}

}  // namespace
