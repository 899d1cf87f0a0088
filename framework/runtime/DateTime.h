#pragma once
// A calendar moment without time zone, in ticks of 100 ns since 0001-01-01 00:00:00 of the
// proleptic Gregorian calendar: the scale on which the game reads the server's clock
// (serverTime = ticks / TicksPerSecond).
//
// ParseExact reads text in one fixed custom format, every field required:
//   yyyy  four-digit year, 0001 to 9999      MM  month 01-12     dd  day of the month
//   HH    hour 00-23                          mm  minutes 00-59   ss  seconds 00-59
//   '...' or "..." quoted text and \c an escaped character match literally; every other
//   character that is not a specifier letter matches itself. Digits are ASCII, nothing is
//   skipped and nothing may follow.
// Text that does not match, or names no real moment (2019-02-29, 24:00:00), fails: ParseExact
// throws FormatError, TryParseExact answers nullopt. A format with another specifier (yy, M,
// h, fff, tt, z ...) is a programming error and throws FormatError from both.

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

#include "framework/runtime/NumberFormat.h"
#include "framework/runtime/TimeSpan.h"

namespace CUtility {

class DateTime {
public:
    static constexpr std::int64_t TicksPerSecond = TimeSpan::TicksPerSecond;
    // 1970-01-01 00:00:00.
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;
    // 9999-12-31 23:59:59.9999999.
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;

    constexpr DateTime() = default;
    // std::out_of_range for a field outside its range or a day the month does not have.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    // std::out_of_range outside 0..MaxTicks.
    static DateTime FromTicks(std::int64_t ticks);

    static DateTime ParseExact(std::string_view text, std::string_view format);
    static std::optional<DateTime> TryParseExact(std::string_view text, std::string_view format);

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);  // 0 for a month outside 1..12

    constexpr std::int64_t ticks() const { return _ticks; }
    // Seconds since 0001-01-01 00:00:00.
    double totalSeconds() const {
        return static_cast<double>(_ticks) / static_cast<double>(TicksPerSecond);
    }

    friend TimeSpan operator-(DateTime a, DateTime b) { return TimeSpan(a._ticks - b._ticks); }
    friend constexpr auto operator<=>(DateTime, DateTime) = default;

private:
    constexpr explicit DateTime(std::int64_t ticks, int) : _ticks(ticks) {}
    std::int64_t _ticks = 0;
};

}  // namespace CUtility
