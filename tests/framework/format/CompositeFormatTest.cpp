/*
 * Checks how text with numbered placeholders is filled from a list of arguments of mixed types.
 * Each case formats in one call and compares the whole result, or expects a FormatError for text
 * that cannot be parsed or applied.
 */
#include "framework/runtime/Format.h"

#include <string>

#include <gtest/gtest.h>

#include "framework/runtime/TimeSpan.h"

namespace {

using CUtility::Format;
using CUtility::FormatError;

// Stands for a user type: its ToString() is all that Format needs to print it.
struct Point {
    int x;
    int y;
    std::string ToString() const {
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
};

TEST(CompositeFormat, PlaceholdersSpecsAndAlignment) {
    EXPECT_EQ(Format("{0} : {1}", "CUtility.CWebWrapper", 200), "CUtility.CWebWrapper : 200");
    EXPECT_EQ(Format("{1}{0}{1}", 'a', std::string("b")), "bab");
    EXPECT_EQ(Format("{0:#,##0} / {1:n1}", 1234567, 59.95f), "1,234,567 / 60.0");
    EXPECT_EQ(Format("({0:0.0}%)", 50.0f), "(50.0%)");
    // A positive width pads on the left, a negative one on the right. A space after the comma is
    // accepted, and a width of 2 adds nothing to "42".
    EXPECT_EQ(Format("[{0,6:0}|{0,-6}|{0, 2}]", 42), "[    42|42    |42]");
    EXPECT_EQ(Format("[{0,4}|{0,-4}]", "1만"), "[  1만|1만  ]");  // characters, not bytes
    EXPECT_EQ(Format("{{{0}}}", 7), "{7}");
    // A null argument prints as empty text, which leaves the trailing space.
    EXPECT_EQ(Format("{0} {1}", true, nullptr), "True ");
    EXPECT_EQ(Format("{0}", Point{1, 2}), "(1, 2)");
    EXPECT_EQ(Format("{0}", 0.1f), "0.1");
    EXPECT_EQ(Format("{0:hh\\:mm\\:ss}", CUtility::TimeSpan::FromSeconds(3725)), "01:02:05");
    EXPECT_EQ(Format("no placeholders"), "no placeholders");
}

TEST(CompositeFormat, BrokenFormatsFail) {
    // One argument is passed, so index 0 is valid and "{1}" already points past the end.
    const char* bad[] = {"{x}", "{0", "0}", "{1}", "{-1}", "{0,x}", "{}"};
    for (const char* format : bad)
        EXPECT_THROW(Format(format, 1), FormatError) << format;
    EXPECT_THROW(Format("{0:Z}", 1), FormatError);
    // A width past a million would be one huge padding allocation from a typo in a text.
    EXPECT_THROW(Format("{0,2147483647}", 1), FormatError);
    EXPECT_THROW(Format("{0,-1000001}", 1), FormatError);
    // The limit itself is still allowed: one digit and 999999 spaces.
    EXPECT_EQ(Format("{0,-1000000}", 1).size(), 1000000u);
}

}  // namespace
