/*
 * Converts the text fields of one line into typed values when asked. Each getter fetches its field
 * through operator[], which checks the ordinal, then must use up the whole text or end in fail,
 * which throws with the source, line and field named. Integers share getInteger and the floating
 * types share getFloating, the one that follows the culture's separators; narrower types add a
 * range check where the shared parser does not cover it. The getters leave the fields unchanged,
 * so one can be read as several types in turn.
 */
#include "framework/text/TextFields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

#include "framework/text/Utf8.h"

namespace CUtility {

namespace {

// Folds ASCII letters alone, whatever the locale; other bytes must be equal. The size test comes
// first because std::equal reads b for the length of a.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads `count` digits at text[pos]; false when they are not all digits.
bool ReadDigits(std::string_view text, std::size_t& pos, std::size_t count, int& value) {
    // pos moves on success alone; on failure it stays where the run began.
    if (pos + count > text.size()) return false;
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!IsDigit(text[pos + i])) return false;
        value = value * 10 + (text[pos + i] - '0');
    }
    pos += count;
    return true;
}

}  // namespace

TextFields::TextFields(std::vector<std::string> fields, TextCulture culture,
                       std::int64_t lineNumber, std::string sourceName)
    : _fields(std::move(fields)),
      _culture(std::move(culture)),
      _lineNumber(lineNumber),
      _sourceName(std::move(sourceName)) {}

void TextFields::fail(std::size_t ordinal, std::string_view what) const {
    std::string text(_sourceName);
    if (_lineNumber > 0)
        text += (text.empty() ? "" : " ") + ("line " + std::to_string(_lineNumber));
    if (!text.empty()) text += ", ";
    text += "field " + std::to_string(ordinal) + " ('" + (*this)[ordinal] + "'): ";
    text += what;
    throw TextFieldFormatError(text);
}

// Ordinals start at 0: on a line of three fields, 3 throws.
const std::string& TextFields::operator[](std::size_t ordinal) const {
    if (ordinal >= _fields.size()) {
        throw std::out_of_range(
            "TextFields: field " + std::to_string(ordinal) + " requested, the line has " +
            std::to_string(_fields.size()) +
            (_lineNumber > 0 ? " (line " + std::to_string(_lineNumber) + ")" : std::string()));
    }
    return _fields[ordinal];
}

template <class T>
T TextFields::getInteger(std::size_t ordinal, std::string_view typeName) const {
    std::string_view text = Utf8::Trim((*this)[ordinal]);
    bool plus = false;
    // from_chars takes '-' but no '+', so one plus is removed here; "+5" reads as 5, while "++5"
    // and "+-5" are refused.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        plus = true;
    }
    if (text.empty() || text.front() == '+' || (plus && text.front() == '-'))
        fail(ordinal, "is not a valid " + std::string(typeName) + ".");
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range)
        fail(ordinal, "is out of range for " + std::string(typeName) + ".");
    // from_chars stops at the first character it cannot use, so "12a" is caught by comparing end.
    if (ec != std::errc() || end != text.data() + text.size())
        fail(ordinal, "is not a valid " + std::string(typeName) + ".");
    return value;
}

// Normalises the field to "[-]digits[.digits][e[-]digits]" and converts it to long double; the
// typed getters check the range of their own type.
long double TextFields::getFloating(std::size_t ordinal, bool allowExponent,
                                    std::string_view typeName) const {
    const std::string_view text = Utf8::Trim((*this)[ordinal]);
    // Does not return, since fail throws; the code after each call relies on that.
    const auto invalid = [&]() { fail(ordinal, "is not a valid " + std::string(typeName) + "."); };
    std::string_view rest = text;
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    if (allowExponent) {
        // Words without digits are settled before the digit scan; GetDecimal passes false and so
        // refuses them, as it does exponents.
        if (EqualsIgnoreCase(rest, "infinity") || rest == "\u221E")
            return negative ? -std::numeric_limits<long double>::infinity()
                            : std::numeric_limits<long double>::infinity();
        if (EqualsIgnoreCase(rest, "nan")) return std::numeric_limits<long double>::quiet_NaN();
    }
    const std::string_view group = _culture.groupSeparator;
    const std::string_view decimal = _culture.decimalSeparator;
    std::string plain = negative ? "-" : "";
    bool digits = false;
    std::size_t pos = 0;
    while (pos < rest.size()) {
        if (IsDigit(rest[pos])) {
            plain.push_back(rest[pos++]);
            // Separators are dropped anywhere once a digit has been seen, without checking group
            // sizes: with ',' both "1,234" and "12,34" give 1234. The whole separator is compared,
            // as it may take several bytes.
            digits = true;
        } else if (digits && !group.empty() && rest.substr(pos).starts_with(group)) {
            pos += group.size();
        } else {
            break;
        }
    }
    if (!decimal.empty() && rest.substr(pos).starts_with(decimal)) {
        pos += decimal.size();
        plain.push_back('.');
        while (pos < rest.size() && IsDigit(rest[pos])) {
            plain.push_back(rest[pos++]);
            digits = true;
        }
    }
    // With '.' as the decimal separator ".5" and "5." pass, while a lone sign or separator has no
    // digit and fails.
    if (!digits) invalid();
    if (allowExponent && pos < rest.size() && (rest[pos] == 'e' || rest[pos] == 'E')) {
        plain.push_back('e');
        ++pos;
        if (pos < rest.size() && (rest[pos] == '+' || rest[pos] == '-'))
            plain.push_back(rest[pos++]);
        const std::size_t start = pos;
        while (pos < rest.size() && IsDigit(rest[pos]))
            plain.push_back(rest[pos++]);
        if (pos == start) invalid();
    }
    // Leftover text such as the "x" in "12x" makes the field invalid.
    if (pos != rest.size()) invalid();
    long double value = 0;
    const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (ec == std::errc::result_out_of_range)
        fail(ordinal, "is out of range for " + std::string(typeName) + ".");
    if (ec != std::errc() || end != plain.data() + plain.size()) invalid();
    return value;
}

bool TextFields::GetBoolean(std::size_t ordinal) const {
    std::string_view text = Utf8::Trim((*this)[ordinal]);
    // Zero bytes after the word are ignored, so a padded "True" still reads as true.
    while (!text.empty() && text.back() == '\0')
        text.remove_suffix(1);
    if (EqualsIgnoreCase(text, "true")) return true;
    if (EqualsIgnoreCase(text, "false")) return false;
    fail(ordinal, "is not a valid Boolean (True or False).");
}

std::uint8_t TextFields::GetByte(std::size_t ordinal) const {
    // Read wider so that "-1" is reported as out of range rather than as malformed.
    const std::int64_t value = getInteger<std::int64_t>(ordinal, "Byte");
    // The cast would turn 256 into 0, so the range is checked first.
    if (value < 0 || value > 255) fail(ordinal, "is out of range for Byte.");
    return static_cast<std::uint8_t>(value);
}

char32_t TextFields::GetChar(std::size_t ordinal) const {
    const std::string& text = (*this)[ordinal];
    char32_t c = 0;
    // No trimming, since a single space is a character too. "가" takes three bytes and passes when
    // all three are decoded; "ab" leaves one over.
    if (text.empty() || Utf8::Decode(text, 0, c) != text.size())
        fail(ordinal, "must be exactly one character.");
    return c;
}

std::int16_t TextFields::GetInt16(std::size_t ordinal) const {
    return getInteger<std::int16_t>(ordinal, "Int16");
}
std::int32_t TextFields::GetInt32(std::size_t ordinal) const {
    return getInteger<std::int32_t>(ordinal, "Int32");
}
std::int64_t TextFields::GetInt64(std::size_t ordinal) const {
    return getInteger<std::int64_t>(ordinal, "Int64");
}

long double TextFields::GetDecimal(std::size_t ordinal) const {
    return getFloating(ordinal, false, "Decimal");
}

double TextFields::GetDouble(std::size_t ordinal) const {
    const long double value = getFloating(ordinal, true, "Double");
    // Infinity and NaN spelled in the field pass through; a finite number such as 1e400 is refused
    // rather than becoming infinity in the cast.
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<double>::max())
        fail(ordinal, "is out of range for Double.");
    return static_cast<double>(value);
}

float TextFields::GetSingle(std::size_t ordinal) const {
    const long double value = getFloating(ordinal, true, "Single");
    // The same for 1e39, which a double holds but a float, ending near 3.4e38, does not.
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
        fail(ordinal, "is out of range for Single.");
    return static_cast<float>(value);
}

TextFields::DateTime TextFields::GetDateTime(std::size_t ordinal) const {
    using namespace std::chrono;
    const std::string_view text = Utf8::Trim((*this)[ordinal]);
    const auto invalid = [&]() {
        fail(ordinal, "is not a valid date (yyyy-MM-dd [HH:mm[:ss[.fffffff]]]).");
    };
    std::size_t pos = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!ReadDigits(text, pos, 4, y)) invalid();
    if (pos >= text.size() || (text[pos] != '-' && text[pos] != '/')) invalid();
    const char dateSeparator = text[pos++];
    if (!ReadDigits(text, pos, 2, mo)) invalid();
    // Both separators must agree: "2024-01/05" is refused.
    if (pos >= text.size() || text[pos++] != dateSeparator) invalid();
    if (!ReadDigits(text, pos, 2, d)) invalid();
    microseconds fraction{0};
    // A date alone stands for midnight.
    if (pos < text.size()) {
        if (text[pos] != ' ' && text[pos] != 'T') invalid();
        ++pos;
        if (!ReadDigits(text, pos, 2, h)) invalid();
        if (pos >= text.size() || text[pos++] != ':') invalid();
        if (!ReadDigits(text, pos, 2, mi)) invalid();
        if (pos < text.size()) {
            if (text[pos++] != ':') invalid();
            if (!ReadDigits(text, pos, 2, s)) invalid();
            if (pos < text.size()) {
                if (text[pos++] != '.') invalid();
                const std::size_t start = pos;
                long long micros = 0;
                int scale = 0;
                // Up to seven digits are read but six are kept: ".1234567" gives 123456
                // microseconds, and an eighth digit stays unread and makes the text invalid.
                while (pos < text.size() && IsDigit(text[pos]) && pos - start < 7) {
                    if (scale < 6) {
                        micros = micros * 10 + (text[pos] - '0');
                        ++scale;
                    }
                    ++pos;
                }
                if (pos == start || pos != text.size()) invalid();
                // Scales a short fraction up: ".5" has micros 5 and scale 1, so five steps give
                // 500000.
                while (scale++ < 6)
                    micros *= 10;
                fraction = microseconds(micros);
            }
        }
    }
    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)},
                              day{static_cast<unsigned>(d)}};
    // ReadDigits lets through values such as month 13; ok() refuses those and days like
    // 2023-02-29. Hour 24 and second 60 are refused too.
    if (!date.ok() || h > 23 || mi > 59 || s > 59) invalid();
    return sys_days(date) + hours(h) + minutes(mi) + seconds(s) + fraction;
}

std::string TextFields::ToString(std::string_view separator) const {
    std::string out;
    for (std::size_t i = 0; i < _fields.size(); ++i) {
        // No quoting is added, so a field that holds the separator cannot be told apart
        // afterwards.
        if (i > 0) out += separator;
        out += _fields[i];
    }
    return out;
}

}  // namespace CUtility
