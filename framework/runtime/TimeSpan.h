#pragma once
// A signed duration in ticks of 100 ns, with the time-span formats the game's texts use.
//
//   Standard: "c" (also "t", "T", and the empty format) [-][d.]hh:mm:ss[.fffffff],
//             "g" [-][d:]h:mm:ss[.FFFFFFF], "G" [-]d:hh:mm:ss.fffffff.
//   Custom:   d..dddddddd whole days, h/hh hours of the day, m/mm minutes, s/ss seconds,
//             f..fffffff fractions of a second (cut, not rounded), F..FFFFFFF the same without
//             trailing zeros, '...' or "..." quoted text, \c an escaped character, and %c for a
//             format of one custom piece ("%h"). Every other character must be quoted or escaped,
//             as in "hh\:mm\:ss"; an unescaped one fails with FormatError. Custom formats show no
//             sign.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace CUtility {

class TimeSpan {
public:
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t ticks) : _ticks(ticks) {}
    // Component constructors; a total beyond the tick range fails with std::overflow_error.
    TimeSpan(int hours, int minutes, int seconds);
    TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0);

    // Nearest tick; NaN or a value beyond the range fails with std::overflow_error.
    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMilliseconds(double milliseconds);
    static TimeSpan FromMinutes(double minutes);
    static TimeSpan FromHours(double hours);
    static TimeSpan FromDays(double days);
    static constexpr TimeSpan FromTicks(std::int64_t ticks) { return TimeSpan(ticks); }

    constexpr std::int64_t ticks() const { return _ticks; }
    // Components, with the sign of the whole span.
    constexpr int days() const { return static_cast<int>(_ticks / TicksPerDay); }
    constexpr int hours() const { return static_cast<int>(_ticks / TicksPerHour % 24); }
    constexpr int minutes() const { return static_cast<int>(_ticks / TicksPerMinute % 60); }
    constexpr int seconds() const { return static_cast<int>(_ticks / TicksPerSecond % 60); }
    constexpr int milliseconds() const {
        return static_cast<int>(_ticks / TicksPerMillisecond % 1000);
    }
    double totalDays() const { return static_cast<double>(_ticks) / TicksPerDay; }
    double totalHours() const { return static_cast<double>(_ticks) / TicksPerHour; }
    double totalMinutes() const { return static_cast<double>(_ticks) / TicksPerMinute; }
    double totalSeconds() const { return static_cast<double>(_ticks) / TicksPerSecond; }
    double totalMilliseconds() const { return static_cast<double>(_ticks) / TicksPerMillisecond; }

    // Throws FormatError for a format it cannot apply.
    std::string ToString() const { return ToString("c"); }
    std::string ToString(std::string_view format) const;

    friend constexpr TimeSpan operator+(TimeSpan a, TimeSpan b) {
        return TimeSpan(a._ticks + b._ticks);
    }
    friend constexpr TimeSpan operator-(TimeSpan a, TimeSpan b) {
        return TimeSpan(a._ticks - b._ticks);
    }
    friend constexpr TimeSpan operator-(TimeSpan a) { return TimeSpan(-a._ticks); }
    friend constexpr auto operator<=>(TimeSpan, TimeSpan) = default;

private:
    std::int64_t _ticks = 0;
};

// Composite formatting hook: CUtility::Format("{0:hh\\:mm\\:ss}", span).
void FormatValue(std::string& out, const TimeSpan& value, std::string_view spec);

}  // namespace CUtility
