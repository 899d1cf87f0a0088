#include <optional>
#include <stdexcept>
#include <string_view>

#include <gtest/gtest.h>

#include "framework/runtime/DateTime.h"

using CUtility::DateTime;
using CUtility::FormatError;

namespace {

constexpr std::string_view kServerForm = "yyyy-MM-dd HH:mm:ss";

// The server's clock as the game reads it: seconds since 0001-01-01 00:00:00.
TEST(DateTimeTest, ServerTimesBecomeSecondsSinceYearOne) {
    struct Case {
        const char* text;
        double seconds;
    };
    const Case cases[] = {
        {"2020-01-01 00:00:00", 63'713'433'600.0},  {"0001-01-01 00:00:00", 0.0},
        {"0001-01-02 00:00:01", 86'401.0},          {"1970-01-01 00:00:00", 62'135'596'800.0},
        {"2000-02-29 23:59:59", 63'087'465'599.0},  // 400-year leap day
        {"2024-03-01 12:30:05", 63'844'893'005.0},  // the day after a leap day
        {"9999-12-31 23:59:59", 315'537'897'599.0},
    };
    for (const auto& c : cases) {
        const DateTime parsed = DateTime::ParseExact(c.text, kServerForm);
        EXPECT_EQ(parsed.totalSeconds(), c.seconds) << c.text;
    }
    EXPECT_EQ(DateTime::ParseExact("1970-01-01 00:00:00", kServerForm).ticks(),
              DateTime::UnixEpochTicks);
    EXPECT_EQ(DateTime(2020, 1, 1).ticks(),
              DateTime::ParseExact("2020-01-01 00:00:00", kServerForm).ticks());
    EXPECT_EQ((DateTime(2020, 1, 2, 1) - DateTime(2020, 1, 1)).totalSeconds(), 90'000.0);
}

// Anything but the exact form, or a moment that does not exist, is refused rather than read
// as some other time.
TEST(DateTimeTest, TextOutsideTheFormOrTheCalendarIsRefused) {
    const char* refused[] = {
        "2019-02-29 00:00:00",  // not a leap year
        "1900-02-29 00:00:00",  // centuries are not, unless divisible by 400
        "2020-04-31 00:00:00",  // April has 30 days
        "2020-13-01 00:00:00",
        "2020-00-10 00:00:00",
        "0000-01-01 00:00:00",
        "2020-01-01 24:00:00",
        "2020-01-01 00:60:00",
        "2020-01-01 00:00:60",
        "2020-01-01T00:00:00Z",  // ISO 8601 is another form
        "2020-01-01 00:00:00 ",
        "2020-01-01 00:00",
        "2020-1-01 00:00:00",
        "+020-01-01 00:00:00",
        "2020-01-01 0a:00:00",
        "2020/01/01 00:00:00",
        "",
    };
    for (const char* text : refused) {
        EXPECT_EQ(DateTime::TryParseExact(text, kServerForm), std::nullopt) << text;
        EXPECT_THROW(DateTime::ParseExact(text, kServerForm), FormatError) << text;
    }
}

TEST(DateTimeTest, FormatsWithLiteralsAndBadFormats) {
    EXPECT_EQ(DateTime::ParseExact("at 2020/01/02 T 10h", "'at' yyyy/MM/dd \\T HH'h'"),
              DateTime(2020, 1, 2, 10));
    EXPECT_EQ(DateTime::ParseExact("20200102", "yyyyMMdd"), DateTime(2020, 1, 2));
    // A format the parser cannot honour is the caller's mistake, whatever the text.
    for (const char* format : {"yy-MM-dd", "yyyy-M-dd", "yyyy-MM-dd hh:mm", "yyyy-MM-dd fff",
                               "HH:mm", "'yyyy", "yyyy-MM-dd-dd"}) {
        EXPECT_THROW(DateTime::TryParseExact("2020-01-01", format), FormatError) << format;
    }
    EXPECT_THROW(DateTime(2021, 2, 29), std::out_of_range);
    EXPECT_THROW(DateTime::FromTicks(-1), std::out_of_range);
    EXPECT_EQ(DateTime::FromTicks(DateTime::MaxTicks).ticks(), DateTime::MaxTicks);
    EXPECT_EQ(DateTime::DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DateTime::DaysInMonth(2023, 13), 0);
}

}  // namespace
