// Numeric formatting on exact decimal digits.
//
// Index
//   1. Digits: the common decimal form (significant digits and a decimal exponent), rounding.
//   2. Sources: integers, integer text, DecimalNumber, floats (shortest and exact digits).
//   3. Standard formats: F N D E G R P X.
//   4. Custom patterns: sections, tokens, placeholder layout.
//   5. Entry points.
#include "framework/runtime/NumberFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace CUtility {

namespace {

// ---------------------------------------------------------------------------------------------
// 1. Digits

// value = 0.d × 10^scale; d has no leading or trailing zeros, and is empty for zero.
struct Digits {
    // The functions of section 2 clear the sign for zero, but RoundAt can round every digit away
    // and leave it set, so the writers test isZero() again before they print a minus.
    bool negative = false;
    std::string d;
    // Place of the decimal point relative to the start of d: 123.45 is d "12345" with scale 3,
    // 1200 is "12" with scale 4, and 0.05 is "5" with scale -1.
    int scale = 0;

    bool isZero() const { return d.empty(); }
    int length() const { return static_cast<int>(d.size()); }
};

// What the digits came from; decides which formats apply and how "G" and custom patterns
// treat them.
enum class Kind { Integer, Decimal, Double, Single };

// Being [[noreturn]], it lets the failing cases of FormatStandard end without a return value.
[[noreturn]] void Fail(std::string_view spec, std::string_view why) {
    throw FormatError("number format \"" + std::string(spec) + "\": " + std::string(why));
}

// Restores the normal form after digits were set or cut. The scale stays as it is, because zeros
// at the end of d carry no value; leading zeros are left to the caller.
void StripTrailingZeros(Digits& v) {
    while (!v.d.empty() && v.d.back() == '0')
        v.d.pop_back();
    // Zero has a single representation, so whatever scale the lost digits had must not survive.
    if (v.d.empty()) v.scale = 0;
}

// Keeps the first `pos` significant digits, rounding half away from zero on the next one.
void RoundAt(Digits& v, int pos) {
    // With no more digits than asked for there is nothing to round; FractionPart supplies missing
    // places as zeros.
    if (v.isZero() || pos >= v.length()) return;
    // The first digit lies at least one place beyond the first dropped one, so the value cannot
    // round up: 0.004 to one decimal has scale -2, hence pos -1, and becomes zero. A pos of 0 can
    // still round up: 0.05 to one decimal gives 0.1.
    if (pos < 0) {
        v.d.clear();
        v.scale = 0;
        return;
    }
    // One digit decides, since whatever follows it cannot bring a 5 below half or lift a 4 up to
    // it. The sign plays no part, so -2.5 goes to -3.
    const bool up = v.d[static_cast<std::size_t>(pos)] >= '5';
    v.d.resize(static_cast<std::size_t>(pos));
    if (up) {
        // The carry passes over nines, which would turn into trailing zeros and are therefore cut
        // off: "1996" kept to three digits is "199", then "2", and the unchanged scale of 4 makes
        // it 2000.
        int i = pos - 1;
        while (i >= 0 && v.d[static_cast<std::size_t>(i)] == '9')
            --i;
        // All kept digits were nines, or none were kept, so the number gains a place: 9.99 to two
        // digits goes from "99" with scale 1 to "1" with scale 2, which is 10.
        if (i < 0) {
            v.d.assign(1, '1');
            v.scale += 1;
        } else {
            v.d.resize(static_cast<std::size_t>(i) + 1);
            ++v.d[static_cast<std::size_t>(i)];
        }
    }
    // Cutting alone can expose zeros, as when "1203" kept to three digits leaves "120", and with
    // pos 0 it can leave nothing at all.
    StripTrailingZeros(v);
}

// Digits before the decimal point, without leading zeros ("" for values below one).
std::string IntegerPart(const Digits& v) {
    if (v.scale <= 0) return {};
    std::string out = v.d.substr(0, static_cast<std::size_t>(std::min(v.scale, v.length())));
    // Puts back the zeros the normal form dropped: "12" with scale 4 gives "1200".
    if (v.scale > v.length()) out.append(static_cast<std::size_t>(v.scale - v.length()), '0');
    return out;
}

// Exactly `places` digits after the decimal point.
std::string FractionPart(const Digits& v, int places) {
    std::string out;
    out.reserve(static_cast<std::size_t>(std::max(places, 0)));
    for (int j = 0; j < places; ++j) {
        // Positions before d are the zeros right after the point and positions past its end are
        // padding: 0.05 (d "5", scale -1) to three places reads positions -1, 0 and 1 and gives
        // "050". Digits beyond `places` are cut, so callers round first.
        const int pos = v.scale + j;
        out.push_back(pos >= 0 && pos < v.length() ? v.d[static_cast<std::size_t>(pos)] : '0');
    }
    return out;
}

// Commas are placed by counting from the right, so this needs the complete integer text: in
// "1234567" they follow the digits with 6 and 3 others to their right.
void AppendGrouped(std::string& out, std::string_view digits) {
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(digits[i]);
        const std::size_t fromRight = n - 1 - i;
        if (fromRight > 0 && fromRight % 3 == 0) out.push_back(',');
    }
}

// ---------------------------------------------------------------------------------------------
// 2. Sources

// Digits from a run of decimal digits that may carry leading zeros (an integer).
Digits FromIntegerDigits(bool negative, std::string_view digits) {
    Digits v;
    std::size_t first = 0;
    while (first < digits.size() && digits[first] == '0')
        ++first;
    v.d.assign(digits.substr(first));
    // The scale has to be taken between the two strips: "00120" has become "120" with scale 3, and
    // only then may the trailing zero go, leaving "12" with scale 3.
    v.scale = v.length();
    StripTrailingZeros(v);
    v.negative = negative && !v.isZero();
    return v;
}

// True for empty text, which ParseStandard relies on for a letter without precision;
// FormatIntegerText therefore checks for emptiness itself.
bool AllDigits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Digits FromDecimal(const DecimalNumber& number) {
    // The rounding and layout code does arithmetic on the characters and would produce garbage
    // from anything but '0' to '9'.
    if (!AllDigits(number.integerDigits) || !AllDigits(number.fractionDigits))
        throw FormatError("decimal number with a character that is not a digit");
    std::string all = number.integerDigits + number.fractionDigits;
    std::size_t first = 0;
    while (first < all.size() && all[first] == '0')
        ++first;
    Digits v;
    v.d = all.substr(first);
    // Each leading zero skipped moves the point one place to the left: "0" and "05" join to "005",
    // two zeros are skipped, and 1 - 2 gives scale -1 for d "5", which is 0.05.
    v.scale = static_cast<int>(number.integerDigits.size()) - static_cast<int>(first);
    StripTrailingZeros(v);
    v.negative = number.negative && !v.isZero();
    return v;
}

// Parses the "d.ddde[+-]x" text of std::to_chars in scientific form.
Digits FromScientificText(bool negative, std::string_view text) {
    Digits v;
    const std::size_t e = text.find('e');
    for (std::size_t i = 0; i < e && i < text.size(); ++i)
        if (text[i] != '.') v.d.push_back(text[i]);
    int exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view exp = text.substr(e + 1);
        // std::from_chars does not accept a leading plus sign, while std::to_chars writes one.
        if (!exp.empty() && exp.front() == '+') exp.remove_prefix(1);
        std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
    }
    std::size_t first = 0;
    while (first < v.d.size() && v.d[first] == '0')
        ++first;
    v.d.erase(0, first);
    // The text has one digit before its point and Digits has none, hence the added 1: "1.5e+02"
    // becomes "15" with scale 3, which is 150.
    v.scale = exponent + 1 - static_cast<int>(first);
    StripTrailingZeros(v);
    v.negative = negative && !v.isZero();
    return v;
}

// The shortest digits that read back as the same float (as a 32-bit float when single).
Digits ShortestDigits(double value, bool single) {
    char buf[64];
    const double magnitude = std::fabs(value);
    // The narrowing to float selects the 32-bit overload. Without it the float 0.1 would be
    // written with the digits of its double value, 0.10000000149011612, instead of 0.1.
    const auto result =
        single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(magnitude),
                               std::chars_format::scientific)
               : std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
    return FromScientificText(std::signbit(value), std::string_view(buf, result.ptr));
}

// Every digit of the binary value: a double with f fractional bits has exactly f decimals.
Digits ExactDigits(double value) {
    // The value must be finite, which FormatFloating ensures. The digits come out unrounded, so
    // RoundAt is the only rounding step: 2.675 is stored slightly below that number and "F2" gives
    // 2.67.
    const double magnitude = std::fabs(value);
    int places = 0;
    if (magnitude != 0) {
        int exponent = 0;
        const double mantissa = std::frexp(magnitude, &exponent);
        const auto bits = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
        // Power of two of the lowest set bit. 0.375 is 0.75 × 2^-1, its 53-bit integer is 3 ×
        // 2^51, and -1 - 53 + 51 gives -3, so three decimals write it exactly.
        const int lowestBit = exponent - 53 + std::countr_zero(bits);
        places = lowestBit >= 0 ? 0 : -lowestBit;
    }
    // 309 integer digits, the point and up to 1074 decimals.
    char buf[1400];
    const auto result =
        std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, places);
    const std::string_view text(buf, static_cast<std::size_t>(result.ptr - buf));
    const std::size_t point = text.find('.');
    DecimalNumber n;
    n.integerDigits.assign(text.substr(0, point));
    if (point != std::string_view::npos) n.fractionDigits.assign(text.substr(point + 1));
    Digits v = FromDecimal(n);
    // FromDecimal saw the magnitude only, so the sign is added here; negative zero loses it.
    v.negative = std::signbit(value) && !v.isZero();
    return v;
}

// ---------------------------------------------------------------------------------------------
// 3. Standard formats

struct Standard {
    char letter = 0;
    int precision = -1;  // -1: none given
};

// A letter followed by digits only; anything else is a custom pattern.
bool ParseStandard(std::string_view spec, Standard& out) {
    // An empty spec is neither standard nor custom; the entry points give it the default text
    // themselves.
    if (spec.empty()) return false;
    const char c = spec[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    const std::string_view rest = spec.substr(1);
    // "E0" is thus the standard format with precision 0 and not a custom exponent, and an unknown
    // single letter fails in FormatStandard instead of being printed as a literal.
    if (!AllDigits(rest)) return false;
    out.letter = c;
    out.precision = -1;
    if (!rest.empty()) {
        // A bound on the digits a format may ask for, against runaway data.
        const auto result = std::from_chars(rest.data(), rest.data() + rest.size(), out.precision);
        // The error code has to be tested as well: when the number overflows an int, from_chars
        // leaves the precision at -1, which would pass the comparison.
        if (result.ec != std::errc{} || out.precision > 999) Fail(spec, "precision above 999");
    }
    return true;
}

// The digits are padded to minDigits but not cut: exponent 5 with a plus and three digits gives
// "E+005". Without `plus`, a sign appears for negative exponents only.
void AppendExponent(std::string& out, char e, int exponent, bool plus, int minDigits) {
    out.push_back(e);
    if (exponent < 0)
        out.push_back('-');
    else if (plus)
        out.push_back('+');
    std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    if (static_cast<int>(digits.size()) < minDigits)
        out.append(static_cast<std::size_t>(minDigits) - digits.size(), '0');
    out += digits;
}

std::string FixedPoint(Digits v, int places, bool grouped) {
    // scale + places is the number of significant digits down to the last place shown: 1234.567 to
    // two places has scale 4, keeps six digits and becomes 1234.57.
    RoundAt(v, v.scale + places);
    std::string out;
    // Tested after rounding, so that -0.001 to two places reads "0.00" without a minus.
    if (v.negative && !v.isZero()) out.push_back('-');
    std::string integer = IntegerPart(v);
    if (integer.empty()) integer.assign(1, '0');
    if (grouped)
        AppendGrouped(out, integer);
    else
        out += integer;
    if (places > 0) {
        out.push_back('.');
        out += FractionPart(v, places);
    }
    return out;
}

std::string Scientific(Digits v, int precision, char e) {
    // One digit stands before the point, so precision + 1 are kept. This comes before the exponent
    // is worked out because a carry can raise the scale.
    RoundAt(v, precision + 1);
    std::string out;
    if (v.negative && !v.isZero()) out.push_back('-');
    out.push_back(v.isZero() ? '0' : v.d[0]);
    if (precision > 0) {
        out.push_back('.');
        for (int i = 1; i <= precision; ++i)
            out.push_back(i < v.length() ? v.d[static_cast<std::size_t>(i)] : '0');
    }
    // The scale counts from before the first digit and the exponent from after it, hence the 1:
    // 1234.5 with precision 2 has scale 4 and gives "1.23E+003".
    AppendExponent(out, e, v.isZero() ? 0 : v.scale - 1, true, 3);
    return out;
}

// "G": the shorter of fixed and scientific notation, without trailing zeros.
std::string General(Digits v, int precision, Kind kind, char e) {
    // The most integer digits written in fixed notation. Integers and decimals without a precision
    // keep this limit, so they are not switched to an exponent; a precision of 0 counts as none.
    int maxDigits = INT_MAX;
    if (precision > 0) {
        RoundAt(v, precision);
        maxDigits = precision;
    } else if (kind == Kind::Double) {
        // Fixed notation holds up to 15 integer digits, or more when the value's own digits need
        // them: 1e15 has one digit but scale 16 and is written "1E+15".
        maxDigits = std::max(v.length(), 15);
    } else if (kind == Kind::Single) {
        maxDigits = std::max(v.length(), 7);
    }
    if (v.isZero()) return "0";
    std::string out;
    if (v.negative) out.push_back('-');
    const bool floating = kind == Kind::Double || kind == Kind::Single || precision > 0;
    // On the small side 0.0001 has scale -3 and stays fixed, while 0.00001 has scale -4 and
    // becomes "1E-05". A decimal without precision is written out in full however small it is.
    if (v.scale > maxDigits || (floating && v.scale < -3)) {
        out.push_back(v.d[0]);
        if (v.length() > 1) {
            out.push_back('.');
            out.append(v.d, 1);
        }
        AppendExponent(out, e, v.scale - 1, true, 2);
        return out;
    }
    if (v.scale <= 0) {
        out += "0.";
        // The scale counts the zeros after the point here: 0.05 has scale -1 and gets one before
        // its "5".
        out.append(static_cast<std::size_t>(-v.scale), '0');
        out += v.d;
        return out;
    }
    out += IntegerPart(v);
    if (v.length() > v.scale) {
        out.push_back('.');
        out.append(v.d, static_cast<std::size_t>(v.scale));
    }
    return out;
}

// Hexadecimal of a non-negative integer that fits 64 bits.
std::string Hexadecimal(const Digits& v, int precision, bool upper, std::string_view spec) {
    if (v.negative) Fail(spec, "hexadecimal of a negative number");
    std::uint64_t value = 0;
    const std::string integer = IntegerPart(v);
    const auto result = std::from_chars(integer.data(), integer.data() + integer.size(), value);
    // Zero has an empty integer part, for which from_chars reports an error; that case is let
    // through with value still 0 and prints "0".
    if (!integer.empty() && result.ec != std::errc{})
        Fail(spec, "number too large for hexadecimal");
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, value, 16).ptr;
    std::string out(buf, end);
    if (upper)
        std::transform(out.begin(), out.end(), out.begin(), [](char c) {
            return static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
        });
    // The precision is a minimum width: 255 with "X4" gives "00FF".
    if (precision > static_cast<int>(out.size()))
        out.insert(0, static_cast<std::size_t>(precision) - out.size(), '0');
    return out;
}

std::string FormatStandard(const Digits& v, Kind kind, Standard s, std::string_view spec) {
    const bool isInteger = kind == Kind::Integer;
    switch (s.letter) {
        case 'F':
        case 'f':
            return FixedPoint(v, s.precision < 0 ? 2 : s.precision, false);
        case 'N':
        case 'n':
            return FixedPoint(v, s.precision < 0 ? 2 : s.precision, true);
        case 'P':
        case 'p': {
            Digits scaled = v;
            // Multiplies by 100 without touching the digits, so nothing is lost before FixedPoint
            // rounds: 0.1234 prints as "12.34 %". Zero is left alone to keep its scale of 0.
            if (!scaled.isZero()) scaled.scale += 2;
            return FixedPoint(scaled, s.precision < 0 ? 2 : s.precision, true) + " %";
        }
        case 'E':
        case 'e':
            return Scientific(v, s.precision < 0 ? 6 : s.precision, s.letter);
        case 'G':
        case 'g':
            return General(v, s.precision, kind, s.letter == 'G' ? 'E' : 'e');
        case 'R':
        case 'r':
            // "R" drops any precision and writes an upper-case E whatever the case of its own
            // letter.
            return General(v, -1, kind, 'E');
        case 'D':
        case 'd': {
            if (!isInteger) Fail(spec, "\"D\" applies to integers only");
            std::string digits = IntegerPart(v);
            if (digits.empty()) digits.assign(1, '0');
            // Padding comes before the sign, so that -5 with "D3" reads "-005" and the minus does
            // not count towards the width.
            if (s.precision > static_cast<int>(digits.size()))
                digits.insert(0, static_cast<std::size_t>(s.precision) - digits.size(), '0');
            return v.negative ? "-" + digits : digits;
        }
        case 'X':
        case 'x':
            if (!isInteger) Fail(spec, "\"X\" applies to integers only");
            return Hexadecimal(v, s.precision, s.letter == 'X', spec);
        case 'C':
        case 'c':
            Fail(spec, "currency formats are not supported");
        default:
            Fail(spec, "unknown standard format");
    }
}

// ---------------------------------------------------------------------------------------------
// 4. Custom patterns

enum class Tok { Zero, Hash, Point, Comma, Percent, PerMille, Exponent, Literal };

struct Token {
    Tok kind;
    // A view into the pattern text, so a token is valid only as long as that text stays where it
    // is.
    std::string_view text;  // literal text; the exponent letter for Exponent
    int expDigits = 0;
    bool expPlus = false;
};

constexpr std::string_view kPerMille = "\xE2\x80\xB0";  // ‰

// Length of the UTF-8 sequence that starts with byte c (1 for stray continuation bytes).
std::size_t Utf8Length(unsigned char c) {
    // Judges by the first byte alone and can therefore reach past the end of cut-off text; the
    // callers clip the result to the section.
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

// Splits at ';' outside quotes and escapes; at most three sections count.
std::vector<std::string_view> SplitSections(std::string_view spec) {
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    for (std::size_t i = 0; i < spec.size(); ++i) {
        const char c = spec[i];
        if (c == '\\') {
            // Skips the escaped character, so that an escaped semicolon or quote neither splits
            // nor opens quoted text.
            ++i;
        } else if (c == '\'' || c == '"') {
            const std::size_t close = spec.find(c, i + 1);
            if (close == std::string_view::npos) Fail(spec, "unterminated quoted text");
            i = close;
        } else if (c == ';') {
            sections.push_back(spec.substr(start, i - start));
            start = i + 1;
            // Whatever follows the third semicolon is ignored, unchecked.
            if (sections.size() == 3) return sections;
        }
    }
    sections.push_back(spec.substr(start));
    return sections;
}

// Each turn of the loop moves i forward by at least one byte. Characters without a meaning of
// their own end up as literals, one token per UTF-8 character.
std::vector<Token> Tokenize(std::string_view section, std::string_view spec) {
    std::vector<Token> tokens;
    bool exponentSeen = false;
    for (std::size_t i = 0; i < section.size();) {
        const char c = section[i];
        switch (c) {
            case '0':
                tokens.push_back({Tok::Zero, {}});
                ++i;
                continue;
            case '#':
                tokens.push_back({Tok::Hash, {}});
                ++i;
                continue;
            case '.':
                tokens.push_back({Tok::Point, {}});
                ++i;
                continue;
            case ',':
                tokens.push_back({Tok::Comma, {}});
                ++i;
                continue;
            case '%':
                tokens.push_back({Tok::Percent, "%"});
                ++i;
                continue;
            case '\\': {
                if (i + 1 >= section.size()) Fail(spec, "format ends with an escape");
                const std::size_t n = Utf8Length(static_cast<unsigned char>(section[i + 1]));
                tokens.push_back({Tok::Literal, section.substr(i + 1, n)});
                i += 1 + n;
                continue;
            }
            case '\'':
            case '"': {
                const std::size_t close = section.find(c, i + 1);
                if (close == std::string_view::npos) Fail(spec, "unterminated quoted text");
                // Quotes with nothing between them still make a token, so a section holding just
                // those counts as present in FormatCustom and prints nothing, whereas a section
                // without tokens falls back to the first one.
                tokens.push_back({Tok::Literal, section.substr(i + 1, close - i - 1)});
                i = close + 1;
                continue;
            }
            case 'E':
            case 'e': {
                std::size_t j = i + 1;
                bool plus = false;
                if (j < section.size() && (section[j] == '+' || section[j] == '-')) {
                    plus = section[j] == '+';
                    ++j;
                }
                // An E is an exponent only when zeros follow it, with or without a sign between,
                // and only the first time in a section; otherwise it is a plain letter, as in a
                // unit or a word.
                if (!exponentSeen && j < section.size() && section[j] == '0') {
                    int zeros = 0;
                    while (j < section.size() && section[j] == '0') {
                        ++zeros;
                        ++j;
                    }
                    tokens.push_back({Tok::Exponent, section.substr(i, 1), zeros, plus});
                    exponentSeen = true;
                    i = j;
                    continue;
                }
                break;
            }
            default:
                break;
        }
        if (section.substr(i, kPerMille.size()) == kPerMille) {
            tokens.push_back({Tok::PerMille, kPerMille});
            i += kPerMille.size();
            continue;
        }
        // A character cut off at the end of the section is taken as far as it goes.
        const std::size_t n =
            std::min(Utf8Length(static_cast<unsigned char>(c)), section.size() - i);
        tokens.push_back({Tok::Literal, section.substr(i, n)});
        i += n;
    }
    return tokens;
}

struct Layout {
    int intPlaces = 0;    // digit placeholders before the point
    int fracPlaces = 0;   // after it
    int minInt = 0;       // integer digits always shown (from the first '0' on)
    int minFrac = 0;      // fraction digits always shown (up to the last '0')
    int scaleAdjust = 0;  // powers of ten: % ‰ and dividing commas
    bool grouping = false;
    bool scientific = false;
};

// Positions are counted in placeholders, not characters: decimalPos is the number of placeholders
// before the point and thousandPos the number before the latest run of commas.
Layout Analyze(const std::vector<Token>& tokens) {
    Layout l;
    int digitCount = 0;
    int decimalPos = -1;
    int firstZero = -1;
    int thousandPos = -1;
    int thousandCount = 0;
    for (const Token& t : tokens) {
        switch (t.kind) {
            case Tok::Zero:
                if (firstZero < 0) firstZero = digitCount;
                ++digitCount;
                // Moves on with every zero after the point and so ends at the last one: "0.0#" has
                // two fraction places, of which one is always shown.
                if (decimalPos >= 0) l.minFrac = digitCount - decimalPos;
                break;
            case Tok::Hash:
                ++digitCount;
                break;
            case Tok::Point:
                if (decimalPos < 0) decimalPos = digitCount;
                break;
            case Tok::Comma:
                // A comma between placeholders groups; a run right before the point divides.
                if (digitCount > 0 && decimalPos < 0) {
                    // A comma at the same position extends the run. One at a new position shows
                    // that the earlier run had placeholders after it and so meant grouping.
                    // "#,##0," does both: grouping from the first comma, a division by 1000 from
                    // the last, so 1234567 prints "1,235".
                    if (thousandPos >= 0) {
                        if (thousandPos == digitCount) {
                            ++thousandCount;
                            break;
                        }
                        l.grouping = true;
                    }
                    thousandPos = digitCount;
                    thousandCount = 1;
                }
                break;
            case Tok::Percent:
                l.scaleAdjust += 2;
                break;
            case Tok::PerMille:
                l.scaleAdjust += 3;
                break;
            case Tok::Exponent:
                l.scientific = true;
                break;
            case Tok::Literal:
                break;
        }
    }
    // Without a point the number ends after the last placeholder, so trailing commas still divide:
    // "0,," shows 1234567 as "1".
    if (decimalPos < 0) decimalPos = digitCount;
    if (thousandPos >= 0) {
        if (thousandPos == decimalPos)
            l.scaleAdjust -= 3 * thousandCount;
        else
            l.grouping = true;
    }
    l.intPlaces = decimalPos;
    l.fracPlaces = digitCount - decimalPos;
    // Counts from the first zero to the point, later '#' included: "#,##0" gives 1 and "0###"
    // gives 4. A first zero after the point asks for no integer digits.
    l.minInt = firstZero >= 0 && firstZero < decimalPos ? decimalPos - firstZero : 0;
    if (l.scientific) l.grouping = false;
    return l;
}

// A parsed pattern, kept so that a label redrawn every frame does not parse its format again.
// Tokens point into `spec`, which the cache entry owns and never moves.
struct CompiledSection {
    std::vector<Token> tokens;
    Layout layout;
};
// A pattern that writes an integer as literal text, its digits (zero-padded to minInt, grouped
// or not) and literal text, as "0", "#,##0" and "+#,##0" do. Such a pattern needs none of the
// general engine's rounding or placeholder walk, so integers take a direct path.
struct PlainIntegerPattern {
    bool usable = false;
    std::string prefix;
    std::string suffix;
    int minInt = 0;
    bool grouping = false;
};
// Held by pointer in the cache: a short std::string stores its characters inside the object, so
// moving one would leave the tokens' views dangling.
struct CompiledPattern {
    std::string spec;
    std::vector<CompiledSection> sections;
    PlainIntegerPattern plain;
};

// One section, no scaling, no point or exponent, and the placeholders in one unbroken run with
// literals only before or after it; anything else stays with the general engine.
PlainIntegerPattern FindPlainInteger(const std::vector<CompiledSection>& sections) {
    PlainIntegerPattern p;
    // With several sections the choice depends on sign and zero, which FormatCustom handles.
    if (sections.size() != 1) return p;
    const CompiledSection& section = sections.front();
    if (section.layout.scaleAdjust != 0 || section.layout.scientific) return p;
    enum { Before, InRun, After } where = Before;
    bool placeholder = false;
    for (const Token& t : section.tokens) {
        switch (t.kind) {
            case Tok::Zero:
            case Tok::Hash:
            case Tok::Comma:
                // A literal inside the digits, as in "0-0", needs the placeholder walk. p may
                // already hold a prefix at this point, so callers must look at `usable` first.
                if (where == After) return p;
                where = InRun;
                placeholder = placeholder || t.kind != Tok::Comma;
                break;
            case Tok::Literal:
                if (where == InRun) where = After;
                (where == Before ? p.prefix : p.suffix) += t.text;
                break;
            default:
                return p;
        }
    }
    // Literals alone, or with commas, print no digit at all, which WritePlainInteger does not
    // reproduce.
    if (!placeholder) return p;
    p.usable = true;
    p.minInt = section.layout.minInt;
    p.grouping = section.layout.grouping;
    return p;
}

// The reference stays valid until this thread has compiled sixteen further patterns, because slots
// are replaced in turn; callers use it at once and do not keep it. Being thread_local, the cache
// needs no lock.
const CompiledPattern& Compile(std::string_view spec) {
    // A handful of recent patterns per thread; the game uses fewer than that.
    constexpr std::size_t kSlots = 16;
    thread_local std::array<std::unique_ptr<CompiledPattern>, kSlots> cache;
    thread_local std::size_t next = 0;
    for (const auto& entry : cache)
        if (entry && entry->spec == spec) return *entry;
    auto compiled = std::make_unique<CompiledPattern>();
    compiled->spec.assign(spec);
    // Splits the owned copy and not the argument, whose characters may be gone by the next lookup.
    for (std::string_view section : SplitSections(compiled->spec)) {
        CompiledSection c;
        c.tokens = Tokenize(section, compiled->spec);
        c.layout = Analyze(c.tokens);
        compiled->sections.push_back(std::move(c));
    }
    compiled->plain = FindPlainInteger(compiled->sections);
    std::unique_ptr<CompiledPattern>& slot = cache[next];
    next = (next + 1) % kSlots;
    // Stored as the last step: a malformed pattern has thrown before this, leaves the cache
    // untouched and throws again on its next use.
    slot = std::move(compiled);
    return *slot;
}

// Formats the magnitude of v with one section; zeroAfterRounding tells the caller whether the
// shown number is zero.
std::string FormatSection(const CompiledSection& section, Digits v, bool& zeroAfterRounding) {
    const Layout& l = section.layout;
    // Percent, per mille and dividing commas just move the point, and they do so before rounding:
    // 0.256 with "0%" becomes 25.6 and prints "26%".
    if (!v.isZero()) v.scale += l.scaleAdjust;

    std::string integer;
    std::string fraction;
    int exponent = 0;
    if (!l.scientific) {
        RoundAt(v, v.scale + l.fracPlaces);
    } else {
        // The significant digits are shared out over all placeholders, with at least one kept.
        RoundAt(v, l.intPlaces + l.fracPlaces > 0 ? l.intPlaces + l.fracPlaces : 1);
        if (!v.isZero()) {
            // Taken after rounding, since a carry changes it. With "0.00E+0", 12345 keeps "123"
            // and gives 5 - 1, "1.23E+4"; 99999 rounds to "1" with scale 6 and gives "1.00E+5".
            exponent = v.scale - l.intPlaces;
            v.scale = l.intPlaces;
        }
    }
    integer = IntegerPart(v);
    fraction = FractionPart(v, l.fracPlaces);
    zeroAfterRounding = v.isZero();
    // Drops the zeros that fall on optional places: 1.5 with "0.0##" has the fraction "500", of
    // which "5" stays because one place is required.
    while (static_cast<int>(fraction.size()) > l.minFrac && fraction.back() == '0')
        fraction.pop_back();
    if (static_cast<int>(integer.size()) < l.minInt)
        integer.insert(0, static_cast<std::size_t>(l.minInt) - integer.size(), '0');

    // Placeholder k of the integer part stands for the digit (intPlaces - 1 - k) places from the
    // right; the first one also takes every digit beyond the placeholders.
    std::string out;
    out.reserve(integer.size() + integer.size() / 3 + fraction.size() + 8);
    const int len = static_cast<int>(integer.size());
    auto emitDigit = [&](int fromRight) {
        out.push_back(integer[static_cast<std::size_t>(len - 1 - fromRight)]);
        if (l.grouping && fromRight > 0 && fromRight % 3 == 0) out.push_back(',');
    };
    int placeholder = 0;
    bool pointDone = false;
    for (const Token& t : section.tokens) {
        switch (t.kind) {
            case Tok::Zero:
            case Tok::Hash: {
                if (placeholder < l.intPlaces) {
                    const int r = l.intPlaces - 1 - placeholder;
                    if (placeholder == 0) {
                        // For 123 with "0-0" the first placeholder writes "12" and the second "3",
                        // giving "12-3". If the number is shorter than the pattern, the loop does
                        // not run and the placeholder prints nothing.
                        for (int q = len - 1; q >= r; --q)
                            emitDigit(q);
                    } else if (len > r) {
                        emitDigit(r);
                    }
                } else {
                    const int j = placeholder - l.intPlaces;
                    if (j < static_cast<int>(fraction.size()))
                        out.push_back(fraction[static_cast<std::size_t>(j)]);
                }
                ++placeholder;
                break;
            }
            case Tok::Point:
                if (pointDone) break;
                pointDone = true;
                // With no placeholder before the point there is nothing to carry the integer
                // digits, so they are written here: 12.5 with ".00" gives "12.50".
                if (l.intPlaces == 0)
                    for (int q = len - 1; q >= 0; --q)
                        emitDigit(q);
                // The point goes when no fraction digit is left: 3 with "0.##" prints "3".
                if (!fraction.empty()) out.push_back('.');
                break;
            case Tok::Comma:
                break;
            case Tok::Exponent:
                AppendExponent(out, t.text[0], exponent, t.expPlus, t.expDigits);
                break;
            case Tok::Percent:
            case Tok::PerMille:
            case Tok::Literal:
                out += t.text;
                break;
        }
    }
    return out;
}

std::string FormatCustom(Digits v, Kind kind, std::string_view spec) {
    // Floats show only the digits their type can hold.
    if (kind == Kind::Single) RoundAt(v, 7);
    // ExactDigits delivers the full binary expansion; without this cut, 0.1 would show its error
    // digits in a pattern with many places.
    if (kind == Kind::Double) RoundAt(v, 15);
    const CompiledPattern& pattern = Compile(spec);
    const std::vector<CompiledSection>& sections = pattern.sections;
    auto pick = [&](int i) {
        const auto index = static_cast<std::size_t>(i);
        // A missing or empty section hands its case to the first one.
        return index < sections.size() && !sections[index].tokens.empty() ? i : 0;
    };
    const bool negative = v.negative;
    const bool zero = v.isZero();
    // The sections receive a magnitude. A negative section writes its own marks, so -5 with
    // "0;(0)" prints "(5)"; for the first section the minus is added at the end.
    v.negative = false;
    int used = pick(zero ? 2 : negative ? 1 : 0);
    bool shownZero = false;
    std::string out =
        FormatSection(sections[static_cast<std::size_t>(used)], std::move(v), shownZero);
    if (shownZero && !zero) {
        // Rounded away to nothing: written as zero, by the zero section when there is one.
        const int zeroSection = pick(2);
        // Runs only when another section is due: 0.04 with "0.0;-0.0;'none'" rounds to zero and
        // prints "none", and -0.04 with "0.0;(0.0)" moves back to the first section and prints
        // "0.0".
        if (zeroSection != used) {
            used = zeroSection;
            out = FormatSection(sections[static_cast<std::size_t>(used)], Digits{}, shownZero);
        }
    }
    // The minus goes before everything the section wrote, literals included: -5 with "+0" gives
    // "-+5". WritePlainInteger must keep the same order.
    if (used == 0 && negative && !shownZero) out.insert(out.begin(), '-');
    return out;
}

// ---------------------------------------------------------------------------------------------
// 5. Entry points

std::string FormatDigits(Digits v, Kind kind, std::string_view spec) {
    Standard s;
    if (ParseStandard(spec, s)) return FormatStandard(v, kind, s, spec);
    return FormatCustom(std::move(v), kind, spec);
}

// What FormatCustom writes for the integer `digits` (decimal digits, leading zeros allowed) with
// a plain pattern, in one sized string: the sign, the prefix, the digits, the suffix.
std::string WritePlainInteger(const PlainIntegerPattern& p, bool negative,
                              std::string_view digits) {
    // For zero the search finds nothing and returns npos; the minimum turns that into the full
    // length, which leaves no digits.
    const std::size_t first = std::min(digits.find_first_not_of('0'), digits.size());
    digits.remove_prefix(first);
    const std::size_t shown = std::max(digits.size(), static_cast<std::size_t>(p.minInt));
    const std::size_t pad = shown - digits.size();
    // The test for shown > 0 keeps the unsigned subtraction from wrapping, as for zero with "#",
    // which shows no digit. Seven digits give (7 - 1) / 3, two commas.
    const std::size_t commas = p.grouping && shown > 0 ? (shown - 1) / 3 : 0;
    const bool minus = negative && !digits.empty();
    std::string out;
    // The size must equal exactly what is written below, since the loop stores through a raw
    // pointer. Padding zeros are grouped too: 12 with "0,000" fills five characters, "0,012".
    out.resize((minus ? 1 : 0) + p.prefix.size() + shown + commas + p.suffix.size());
    char* w = out.data();
    if (minus) *w++ = '-';
    w = std::copy(p.prefix.begin(), p.prefix.end(), w);
    // Digit i of the padded run has shown - 1 - i digits to its right; a comma follows it when
    // that count is a positive multiple of three.
    for (std::size_t i = 0; i < shown; ++i) {
        *w++ = i < pad ? '0' : digits[i - pad];
        const std::size_t right = shown - 1 - i;
        if (commas > 0 && right > 0 && right % 3 == 0) *w++ = ',';
    }
    std::copy(p.suffix.begin(), p.suffix.end(), w);
    return out;
}

std::string PlainInteger(const Digits& v) {
    std::string out = v.negative ? "-" : "";
    std::string integer = IntegerPart(v);
    out += integer.empty() ? "0" : integer;
    return out;
}

}  // namespace

std::string FormatDecimal(const DecimalNumber& number, std::string_view spec) {
    const Digits v = FromDecimal(number);
    // A fraction of zeros counts as none, so 12.00 is treated as an integer: it prints "12" by
    // default and accepts "D" and "X".
    const bool integer = number.fractionDigits.find_first_not_of('0') == std::string::npos;
    const Kind kind = integer ? Kind::Integer : Kind::Decimal;
    if (spec.empty()) return integer ? PlainInteger(v) : General(v, -1, kind, 'E');
    return FormatDigits(v, kind, spec);
}

std::string FormatIntegerText(std::string_view canonical, std::string_view spec) {
    const bool negative = !canonical.empty() && canonical.front() == '-';
    std::string_view digits = negative ? canonical.substr(1) : canonical;
    // Rejects a lone minus, a plus sign, spaces and separators before the text can be echoed or
    // written digit by digit.
    if (digits.empty() || !AllDigits(digits))
        throw FormatError("\"" + std::string(canonical) + "\" is not integer text");
    // The text comes back unchanged, with any leading zeros it has.
    if (spec.empty()) return std::string(canonical);
    Standard s;
    // Standard formats are kept away from Compile, which would read their letter as a literal. A
    // custom pattern that is not plain is found in the cache again when FormatDigits gets to it.
    if (!ParseStandard(spec, s)) {
        const CompiledPattern& pattern = Compile(spec);
        if (pattern.plain.usable) return WritePlainInteger(pattern.plain, negative, digits);
    }
    return FormatDigits(FromIntegerDigits(negative, digits), Kind::Integer, spec);
}

std::string FormatInteger(std::int64_t value, std::string_view spec) {
    char buf[24];
    // Converts the signed value directly, so the smallest int64 needs no negation, which would
    // overflow. Its 20 characters fit the buffer.
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    return FormatIntegerText(std::string_view(buf, static_cast<std::size_t>(end - buf)), spec);
}

std::string FormatUnsigned(std::uint64_t value, std::string_view spec) {
    char buf[24];
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    return FormatIntegerText(std::string_view(buf, static_cast<std::size_t>(end - buf)), spec);
}

std::string FormatFloating(double value, std::string_view spec, bool isSingle) {
    Standard s;
    const bool standard = ParseStandard(spec, s);
    // Comes before the tests for NaN and infinity, so that such a spec fails for every value and
    // not just for finite ones.
    if (standard && (s.letter == 'D' || s.letter == 'd' || s.letter == 'X' || s.letter == 'x'))
        Fail(spec, "applies to integers only");
    // These texts ignore the spec, and returning here leaves only finite values for the digit
    // conversions below.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    const Kind kind = isSingle ? Kind::Single : Kind::Double;
    // Floats use their shortest digits for every format, so 0.1f with "F10" gives 0.1000000000 and
    // not the digits of its double value. Doubles do so only for the default, "R" and "G" without
    // a precision; "G17" needs the exact digits to show 0.1 as 0.10000000000000001.
    const bool shortest =
        isSingle || spec.empty() ||
        (standard && (s.letter == 'G' || s.letter == 'g' || s.letter == 'R' || s.letter == 'r') &&
         s.precision <= 0);
    const Digits v = shortest ? ShortestDigits(value, isSingle) : ExactDigits(value);
    if (spec.empty()) return General(v, -1, kind, 'E');
    return FormatDigits(v, kind, spec);
}

}  // namespace CUtility
