/*
 * Turns calendar fields into a single count of 100 ns ticks and reads such moments from text in an
 * exact format. Fields pass ValidFields before TicksOf converts them, because the day arithmetic
 * checks nothing itself. Both public parsers go through Parse, which answers nullopt when the text
 * does not fit and throws when the format is wrong; ParseExact then turns the nullopt into a
 * FormatError of its own.
 */
#include "framework/runtime/DateTime.h"

#include <stdexcept>
#include <string>

namespace CUtility {

namespace {

// Days from 0001-01-01 to the given date of the proleptic Gregorian calendar (H. Hinnant's
// days-from-civil, shifted from 1970 to year 1).
std::int64_t DaysFromYearOne(int year, int month, int day) {
    // January and February count as the last months of the previous year, so a leap day falls at
    // the very end of the counted year and shifts no other month.
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    const std::int64_t era = y / 400;  // y >= 0 for years 1..9999
    const std::int64_t yearOfEra = y - era * 400;
    // Months are numbered from March = 0 to February = 11, and (153 * m + 2) / 5 is the number of
    // days before month m: for April, (153 + 2) / 5 = 31.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    constexpr std::int64_t kDaysFrom0000_03_01To0001_01_01 = 306;
    // The era count starts at 0000-03-01. For 0001-01-01 dayOfEra is 306, so the subtraction makes
    // that date day 0.
    return era * 146097 + dayOfEra - kDaysFrom0000_03_01To0001_01_01;
}

// The lower bound on the year also keeps y from going negative in DaysFromYearOne. Seconds end at
// 59, so a leap second is refused.
bool ValidFields(int year, int month, int day, int hour, int minute, int second) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DateTime::DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 &&
           minute <= 59 && second >= 0 && second <= 59;
}

std::int64_t TicksOf(int year, int month, int day, int hour, int minute, int second) {
    const std::int64_t seconds =
        DaysFromYearOne(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return seconds * DateTime::TicksPerSecond;
}

// Messages are appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict) about
// "literal" + std::string chains here.
[[noreturn]] void BadFormat(std::string_view format, std::string_view why,
                            std::string_view token = {}) {
    std::string message = "date-time format \"";
    message.append(format).append("\": ").append(why);
    if (!token.empty()) message.append(" \"").append(token).append("\"");
    throw FormatError(message);
}

bool IsSpecifierLetter(char c) {
    return std::string_view("dfFghHKmMstyz").find(c) != std::string_view::npos;
}

// Reads exactly `count` ASCII digits at text[pos].
bool ReadDigits(std::string_view text, std::size_t& pos, int count, int& value) {
    value = 0;
    // On failure pos stays wherever the reading stopped; Parse does not use it again once fits is
    // false.
    for (int i = 0; i < count; ++i, ++pos) {
        if (pos >= text.size() || text[pos] < '0' || text[pos] > '9') return false;
        value = value * 10 + (text[pos] - '0');
    }
    return true;
}

// Matches text against format; nullopt when the text does not fit. Throws for a bad format.
std::optional<std::int64_t> Parse(std::string_view text, std::string_view format) {
    int fields[6] = {0, 0, 0, 0, 0, 0};  // year, month, day, hour, minute, second
    bool seen[6] = {false, false, false, false, false, false};
    bool fits = true;  // the whole format is walked, so a bad format fails even on bad text
    std::size_t pos = 0;
    auto literal = [&](char c) {
        if (fits && pos < text.size() && text[pos] == c)
            ++pos;
        else
            fits = false;
    };
    for (std::size_t i = 0; i < format.size();) {
        const char c = format[i];
        if (c == '\'' || c == '"') {
            const std::size_t end = format.find(c, i + 1);
            if (end == std::string_view::npos) BadFormat(format, "unterminated quote");
            for (std::size_t k = i + 1; k < end; ++k)
                literal(format[k]);
            i = end + 1;
            continue;
        }
        if (c == '\\') {
            if (i + 1 >= format.size()) BadFormat(format, "escape at the end");
            literal(format[i + 1]);
            i += 2;
            continue;
        }
        if (!IsSpecifierLetter(c)) {
            literal(c);
            ++i;
            continue;
        }
        std::size_t run = i;
        // A run of one letter forms one token, so "yyyyMMdd" splits into three fields without
        // separators, while "yyy" matches no entry of kTokens and is refused.
        while (run < format.size() && format[run] == c)
            ++run;
        const std::string_view token = format.substr(i, run - i);
        static constexpr std::string_view kTokens[6] = {"yyyy", "MM", "dd", "HH", "mm", "ss"};
        int field = -1;
        for (int f = 0; f < 6; ++f) {
            if (token == kTokens[f]) field = f;
        }
        if (field < 0) BadFormat(format, "unsupported specifier", token);
        if (seen[field]) BadFormat(format, "a field given twice:", token);
        seen[field] = true;
        if (fits && !ReadDigits(text, pos, static_cast<int>(token.size()), fields[field]))
            fits = false;
        i = run;
    }
    // Time fields may be left out of the format and then keep their initial 0, so "yyyy-MM-dd"
    // yields midnight.
    for (int f = 0; f < 3; ++f) {
        if (!seen[f]) BadFormat(format, "the year, month and day are required");
    }
    // This comes after the checks of the format, so a bad format throws whatever the text is. Text
    // left over after the last token counts as a mismatch.
    if (!fits || pos != text.size()) return std::nullopt;
    if (!ValidFields(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]))
        return std::nullopt;
    return TicksOf(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
}

}  // namespace

bool DateTime::IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Guards the table index below. The 0 also makes every day of such a month invalid.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second) {
    if (!ValidFields(year, month, day, hour, minute, second))
        throw std::out_of_range("DateTime: no such date or time");
    _ticks = TicksOf(year, month, day, hour, minute, second);
}

DateTime DateTime::FromTicks(std::int64_t ticks) {
    // The private constructor stores the number unchecked, so the range has to be tested before it
    // is called.
    if (ticks < 0 || ticks > MaxTicks) throw std::out_of_range("DateTime: ticks out of range");
    return DateTime(ticks, 0);
}

std::optional<DateTime> DateTime::TryParseExact(std::string_view text, std::string_view format) {
    // No range check is needed here: Parse has validated the fields, and the latest moment they
    // can name lies below MaxTicks.
    if (auto ticks = Parse(text, format)) return DateTime(*ticks, 0);
    return std::nullopt;
}

DateTime DateTime::ParseExact(std::string_view text, std::string_view format) {
    if (auto parsed = TryParseExact(text, format)) return *parsed;
    std::string message = "\"";
    message.append(text).append("\" is not a date-time of the form \"").append(format).append("\"");
    throw FormatError(message);
}

}  // namespace CUtility
