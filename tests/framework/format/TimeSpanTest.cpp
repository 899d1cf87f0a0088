/*
 * Checks a signed time span counted in ticks: how it is built from components or from seconds,
 * split back into parts, compared, and printed. Formatting goes through ToString, which takes
 * custom patterns or the standard forms "c", "g" and "G". Values that do not fit the tick count
 * must throw std::overflow_error, and bad patterns FormatError.
 */
#include "framework/runtime/TimeSpan.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include <gtest/gtest.h>

#include "framework/runtime/NumberFormat.h"

namespace {

using CUtility::FormatError;
using CUtility::TimeSpan;

struct SpanCase {
    double seconds;
    const char* format;
    const char* expected;
};

// 100000 s is 1 day, 3 h, 46 min and 40 s, so "hh" shows 03 and not 27. Custom patterns leave the
// sign out, while "c" writes it.
TEST(TimeSpan, CustomAndStandardFormats) {
    const SpanCase cases[] = {
        // The idle-earnings traces: hours within the day, minutes, seconds.
        {3725, "hh\\:mm\\:ss", "01:02:05"},
        {100000, "hh\\:mm\\:ss", "03:46:40"},
        {0, "hh\\:mm\\:ss", "00:00:00"},
        {-3725, "hh\\:mm\\:ss", "01:02:05"},
        {100000, "d\\.hh\\:mm", "1.03:46"},
        {100000, "dddd", "0001"},
        {100000, "%h", "3"},
        {100000, "h\\h", "3h"},
        {100000, "mm' min'", "46 min"},
        {100000, "m\"분\"s\"초\"", "46분40초"},
        {1.2345678, "ss\\.fff", "01.234"},
        {1.5, "s\\.FFF", "1.5"},
        {1, "s\\.FFF", "1."},
        {90061.5, "c", "1.01:01:01.5000000"},
        {90061.5, "g", "1:1:01:01.5"},
        {90061.5, "G", "1:01:01:01.5000000"},
        {3725, "", "01:02:05"},
        {-3725, "c", "-01:02:05"},
    };
    for (const SpanCase& c : cases)
        EXPECT_EQ(TimeSpan::FromSeconds(c.seconds).ToString(c.format), c.expected)
            << c.seconds << " s with \"" << c.format << "\"";
}

TEST(TimeSpan, UnescapedLiteralsAndBadFormatsFail) {
    const TimeSpan span = TimeSpan::FromSeconds(3725);
    // A lone "h" is read as a standard format and fails, which is why the table above uses "%h". A
    // colon has to be escaped or quoted.
    const char* bad[] = {"hh:mm", "hhh", "h", "'abc", "ss\\", "fffffffff", "a%h", "%"};
    for (const char* format : bad)
        EXPECT_THROW(span.ToString(format), FormatError) << format;
}

TEST(TimeSpan, ComponentsAndRange) {
    const TimeSpan span(1, 2, 3, 4, 5);
    EXPECT_EQ(span.days(), 1);
    EXPECT_EQ(span.hours(), 2);
    EXPECT_EQ(span.minutes(), 3);
    EXPECT_EQ(span.seconds(), 4);
    EXPECT_EQ(span.milliseconds(), 5);
    // 86400 + 7200 + 180 + 4 seconds, plus 5 ms.
    EXPECT_DOUBLE_EQ(span.totalSeconds(), 93784.005);
    EXPECT_EQ(TimeSpan(1, 0, 0) - TimeSpan(0, 30, 0), TimeSpan::FromMinutes(30));
    EXPECT_LT(TimeSpan::FromSeconds(-1), TimeSpan());
    EXPECT_EQ(TimeSpan::FromMilliseconds(0.00004).ticks(), 0);  // nearest tick
    EXPECT_EQ(TimeSpan::FromMilliseconds(0.00006).ticks(), 1);
    EXPECT_THROW(TimeSpan::FromSeconds(std::nan("")), std::overflow_error);
    // Ticks are 64-bit, ten million to the second, which ends near 9.2E+11 seconds.
    EXPECT_THROW(TimeSpan::FromSeconds(1e13), std::overflow_error);
    EXPECT_THROW(TimeSpan(200000000, 0, 0, 0), std::overflow_error);
    // The most negative span still has a magnitude to show.
    EXPECT_EQ(TimeSpan(INT64_MIN).ToString("dddddddd"), "10675199");
}

}  // namespace
