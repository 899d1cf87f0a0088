/*
 * Checks the typed getters of TextFields, which holds the text fields of one line and converts a
 * field only when it is asked for by its zero-based index. A field that does not fit the requested
 * type throws TextFieldFormatError. The culture decides number marks and the separator for
 * joining, and the optional line number and source name appear in error messages.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "framework/text/TextFields.h"

using CUtility::TextCulture;
using CUtility::TextFieldFormatError;
using CUtility::TextFields;

TEST(TextFields, IntegersAcceptSignAndSpaceAndCheckRange) {
    const TextFields f({" 42 ", "+7", "-32768", "32768", "12a", "", "+-1", "255", "-1"});
    EXPECT_EQ(f.GetInt32(0), 42);
    EXPECT_EQ(f.GetInt64(1), 7);
    EXPECT_EQ(f.GetInt16(2), -32768);
    // The range is that of the requested type: "32768" is one past the Int16 maximum but reads
    // well as Int32 below.
    EXPECT_THROW(f.GetInt16(3), TextFieldFormatError);
    EXPECT_EQ(f.GetInt32(3), 32768);
    EXPECT_THROW(f.GetInt32(4), TextFieldFormatError);
    // An empty field is an error, not zero.
    EXPECT_THROW(f.GetInt32(5), TextFieldFormatError);
    EXPECT_THROW(f.GetInt32(6), TextFieldFormatError);
    EXPECT_EQ(f.GetByte(7), 255);
    EXPECT_THROW(f.GetByte(8), TextFieldFormatError);
}

TEST(TextFields, FloatingNumbersFollowTheCulture) {
    const TextFields invariant({"1,234.5", "-2.5e3", "1e", "3.4e39", ".5", "Infinity", "1.5e3"});
    EXPECT_DOUBLE_EQ(invariant.GetDouble(0), 1234.5);
    EXPECT_DOUBLE_EQ(invariant.GetDouble(1), -2500.0);
    // An exponent mark needs digits after it.
    EXPECT_THROW(invariant.GetDouble(2), TextFieldFormatError);
    // float ends near 3.4e38, so 3.4e39 fails here while double holds it.
    EXPECT_THROW(invariant.GetSingle(3), TextFieldFormatError);  // past float's range
    EXPECT_DOUBLE_EQ(invariant.GetDouble(3), 3.4e39);
    EXPECT_FLOAT_EQ(invariant.GetSingle(4), 0.5f);
    EXPECT_TRUE(std::isinf(invariant.GetDouble(5)));
    EXPECT_THROW(invariant.GetDecimal(6), TextFieldFormatError);  // decimals take no exponent
    EXPECT_EQ(invariant.GetDecimal(0), 1234.5L);

    // After the name come the decimal mark, the group mark and the list separator, so "1.234,5"
    // reads as 1234.5 and ToString() joins with ";".
    TextCulture german{"de-DE", ",", ".", ";"};
    const TextFields local({"1.234,5", "x"}, german);
    EXPECT_DOUBLE_EQ(local.GetDouble(0), 1234.5);
    EXPECT_EQ(local.ToString(), "1.234,5;x");
    EXPECT_EQ(local.ToString(" | "), "1.234,5 | x");
}

TEST(TextFields, BooleansCharsAndDates) {
    using namespace std::chrono;
    const TextFields f({" TRUE ", "false", "yes", "가", "ab", "2024-02-29 13:05:09.25",
                        "2023-02-29", "2024/01/02", "2024-01-02T03:04"});
    EXPECT_TRUE(f.GetBoolean(0));
    EXPECT_FALSE(f.GetBoolean(1));
    EXPECT_THROW(f.GetBoolean(2), TextFieldFormatError);
    // A char is one whole code point: "가" takes three bytes in UTF-8 but counts as one, while "ab"
    // is two.
    EXPECT_EQ(f.GetChar(3), U'가');
    EXPECT_THROW(f.GetChar(4), TextFieldFormatError);
    // The digits after the point are a fraction of a second, so ".25" is 250 ms, not 25.
    EXPECT_EQ(f.GetDateTime(5), sys_days(2024y / 2 / 29) + 13h + 5min + 9s + 250ms);
    EXPECT_THROW(f.GetDateTime(6), TextFieldFormatError);  // not a leap year
    // A date without a time means midnight, and the next case shows that seconds may be left out.
    EXPECT_EQ(f.GetDateTime(7), sys_days(2024y / 1 / 2));
    EXPECT_EQ(f.GetDateTime(8), sys_days(2024y / 1 / 2) + 3h + 4min);
}

TEST(TextFields, ErrorsNameSourceLineAndField) {
    const TextFields f({"a", "oops"}, TextCulture::Invariant(), 7, "Data/items");
    try {
        f.GetInt32(1);
        FAIL();
    } catch (const TextFieldFormatError& e) {
        // The field number in the message is the zero-based index, so field 1 is the second one,
        // "oops".
        EXPECT_STREQ(e.what(), "Data/items line 7, field 1 ('oops'): is not a valid Int32.");
    }
    // An index past the end is a different error from a field that cannot be converted.
    EXPECT_THROW(f[2], std::out_of_range);
    EXPECT_EQ(f.GetString(0), "a");
    auto copy = f.ToArray();
    copy[0] = "changed";
    EXPECT_EQ(f[0], "a");
}
