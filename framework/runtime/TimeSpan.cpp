/*
 * Converts between tick counts and other forms: numbers of units or separate components come in as
 * range-checked ticks, and ticks go out as text. ToString picks the path, a fixed layout from
 * Standard or a piece-by-piece pattern from Custom. Both rely on Split, which works on the
 * magnitude, so the sign is lost there and only Standard puts it back. Values out of range throw
 * std::overflow_error, and bad patterns throw FormatError.
 */
#include "framework/runtime/TimeSpan.h"

#include <cmath>
#include <stdexcept>

#include "framework/runtime/NumberFormat.h"

namespace CUtility {

namespace {

// Rounds to the nearest tick, halves away from zero. NaN needs its own test because it passes both
// comparisons, and casting it to an integer would be undefined; infinities are caught by the
// bounds. The lower bound itself, -2^63, is accepted.
TimeSpan FromUnits(double value, double ticksPerUnit, const char* what) {
    const double ticks = std::round(value * ticksPerUnit);
    // 2^63 is exactly representable; every double below it converts without overflow.
    if (std::isnan(ticks) || ticks >= 9223372036854775808.0 || ticks < -9223372036854775808.0)
        throw std::overflow_error(std::string("TimeSpan: ") + what + " out of range");
    return TimeSpan(static_cast<std::int64_t>(ticks));
}

// Checks the finished sum, so large components of opposite sign may cancel out. The input is built
// from ints and cannot be NaN.
std::int64_t CheckedTicks(long double ticks) {
    if (ticks >= 9223372036854775808.0L || ticks < -9223372036854775808.0L)
        throw std::overflow_error("TimeSpan: components out of range");
    return static_cast<std::int64_t>(ticks);
}

[[noreturn]] void Fail(std::string_view format, std::string_view why) {
    throw FormatError("time-span format \"" + std::string(format) + "\": " + std::string(why));
}

// The width is a minimum: 7 at width 2 gives "07", while 123 at width 2 stays "123". The test also
// keeps the unsigned subtraction from wrapping.
void AppendPadded(std::string& out, std::uint64_t value, int width) {
    const std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width)
        out.append(static_cast<std::size_t>(width) - digits.size(), '0');
    out += digits;
}

// The parts of the magnitude of a span (custom formats show no sign).
struct Parts {
    std::uint64_t days, hours, minutes, seconds, fraction;  // fraction: ticks within the second
};

Parts Split(std::int64_t ticks) {
    // Through unsigned so that the most negative span has a magnitude too.
    const std::uint64_t t =
        ticks < 0 ? 0 - static_cast<std::uint64_t>(ticks) : static_cast<std::uint64_t>(ticks);
    // Days are not wrapped, while the other parts are remainders within the next larger unit. A
    // span of 90061 seconds splits into 1 day, 1 hour, 1 minute and 1 second.
    return {t / TimeSpan::TicksPerDay, t / TimeSpan::TicksPerHour % 24,
            t / TimeSpan::TicksPerMinute % 60, t / TimeSpan::TicksPerSecond % 60,
            t % TimeSpan::TicksPerSecond};
}

// The first `digits` of the seven fraction digits; trimmed: without trailing zeros.
void AppendFraction(std::string& out, std::uint64_t fraction, int digits, bool trimmed) {
    // Pads to seven digits before cutting, so that leading zeros keep their place, and cuts
    // without rounding. A fraction of 1250000 gives "125" for three digits; 50000 becomes
    // "0050000" and gives "00" for two digits, or nothing when trimmed.
    std::string seven;
    AppendPadded(seven, fraction, 7);
    seven.resize(static_cast<std::size_t>(digits));
    if (trimmed)
        while (!seven.empty() && seven.back() == '0')
            seven.pop_back();
    out += seven;
}

// For 1 day, 2 hours, 3 minutes and 4.5 seconds, 'c' gives "1.02:03:04.5000000", 'g' gives
// "1:2:03:04.5" and 'G' gives "1:02:03:04.5000000". Zero days are left out except in 'G'.
std::string Standard(std::int64_t ticks, char kind) {
    const Parts p = Split(ticks);
    std::string out = ticks < 0 ? "-" : "";
    switch (kind) {
        case 'c':
            if (p.days) out += std::to_string(p.days) + ".";
            AppendPadded(out, p.hours, 2);
            break;
        case 'g':
            if (p.days) out += std::to_string(p.days) + ":";
            out += std::to_string(p.hours);
            break;
        default:  // 'G'
            out += std::to_string(p.days) + ":";
            AppendPadded(out, p.hours, 2);
            break;
    }
    out.push_back(':');
    AppendPadded(out, p.minutes, 2);
    out.push_back(':');
    AppendPadded(out, p.seconds, 2);
    // Outside 'G' the fraction is nonzero here, so trimming for 'g' leaves at least one digit and
    // the point never stands alone.
    if (kind == 'G' || p.fraction) {
        out.push_back('.');
        AppendFraction(out, p.fraction, 7, kind == 'g');
    }
    return out;
}

// Reads the pattern as runs of one repeated character, where the run length sets the width.
// Quotes, escapes and '%' ignore the run and move i themselves, which is why they continue past
// the common step at the end. For 5 hours and 7 minutes, hh\:mm gives "05:07".
std::string Custom(std::int64_t ticks, std::string_view format) {
    const Parts p = Split(ticks);
    std::string out;
    for (std::size_t i = 0; i < format.size();) {
        const char c = format[i];
        std::size_t run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        switch (c) {
            case 'd':
                if (run > 8) Fail(format, "more than eight 'd'");
                // Only the days written by this piece carry whole days; a pattern without 'd'
                // drops them, so 25 hours under "hh" shows "01".
                AppendPadded(out, p.days, static_cast<int>(run));
                break;
            case 'h':
            case 'm':
            case 's':
                if (run > 2) Fail(format, std::string("more than two '") + c + "'");
                AppendPadded(out,
                             c == 'h'   ? p.hours
                             : c == 'm' ? p.minutes
                                        : p.seconds,
                             static_cast<int>(run));
                break;
            case 'f':
            case 'F':
                if (run > 7) Fail(format, "more than seven fraction digits");
                AppendFraction(out, p.fraction, static_cast<int>(run), c == 'F');
                break;
            case '\'':
            case '"': {
                // The closing mark must be the same kind as the opening one, so the other kind can
                // appear inside. A backslash between quotes is copied as it stands, and an empty
                // pair adds nothing.
                const std::size_t close = format.find(c, i + 1);
                if (close == std::string_view::npos) Fail(format, "unterminated quoted text");
                out.append(format.substr(i + 1, close - i - 1));
                i = close + 1;
                continue;
            }
            case '\\': {
                if (i + 1 >= format.size()) Fail(format, "format ends with an escape");
                // The whole UTF-8 sequence of the escaped character.
                std::size_t n = 1;
                while (i + 1 + n < format.size() &&
                       (static_cast<unsigned char>(format[i + 1 + n]) & 0xC0) == 0x80)
                    ++n;
                out.append(format.substr(i + 1, n));
                i += 1 + n;
                continue;
            }
            case '%':
                // "%h": a custom format of a single piece; "%" elsewhere is an error.
                if (i != 0 || format.size() < 2 || format[1] == '%') Fail(format, "misplaced '%'");
                // Steps over the sign alone; the piece after it is then read as usual.
                i += 1;
                continue;
            // Separators such as ':' and '.' land here too, so a pattern has to quote or escape
            // them.
            default:
                Fail(format, std::string("unescaped literal '") + c + "'");
        }
        i += run;
    }
    return out;
}

}  // namespace

TimeSpan::TimeSpan(int hours, int minutes, int seconds) : TimeSpan(0, hours, minutes, seconds, 0) {}

// The sum is taken in floating point because days times ticks can exceed 64 bits before the range
// check sees it. Components need not be normalized and may be negative: 1 hour and -30 minutes
// make 30 minutes.
TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds)
    : _ticks(CheckedTicks(static_cast<long double>(days) * TicksPerDay +
                          static_cast<long double>(hours) * TicksPerHour +
                          static_cast<long double>(minutes) * TicksPerMinute +
                          static_cast<long double>(seconds) * TicksPerSecond +
                          static_cast<long double>(milliseconds) * TicksPerMillisecond)) {}

TimeSpan TimeSpan::FromSeconds(double seconds) {
    return FromUnits(seconds, static_cast<double>(TicksPerSecond), "seconds");
}
TimeSpan TimeSpan::FromMilliseconds(double milliseconds) {
    return FromUnits(milliseconds, static_cast<double>(TicksPerMillisecond), "milliseconds");
}
TimeSpan TimeSpan::FromMinutes(double minutes) {
    return FromUnits(minutes, static_cast<double>(TicksPerMinute), "minutes");
}
TimeSpan TimeSpan::FromHours(double hours) {
    return FromUnits(hours, static_cast<double>(TicksPerHour), "hours");
}
TimeSpan TimeSpan::FromDays(double days) {
    return FromUnits(days, static_cast<double>(TicksPerDay), "days");
}

// A single character is always looked up as a standard format, so "h" fails while "%h" reaches
// Custom and prints the hours. Fail does not return, so the switch never runs on into the custom
// path.
std::string TimeSpan::ToString(std::string_view format) const {
    if (format.empty()) return Standard(_ticks, 'c');
    if (format.size() == 1) {
        switch (format[0]) {
            case 'c':
            case 't':
            case 'T':
                return Standard(_ticks, 'c');
            case 'g':
                return Standard(_ticks, 'g');
            case 'G':
                return Standard(_ticks, 'G');
            default:
                Fail(format, "unknown standard format (a single custom piece needs '%')");
        }
    }
    return Custom(_ticks, format);
}

// Appends to what out already holds. The text is made first, so a bad spec throws before out is
// touched.
void FormatValue(std::string& out, const TimeSpan& value, std::string_view spec) {
    out += value.ToString(spec);
}

}  // namespace CUtility
