#pragma once
// Numeric format strings as the game's texts write them.
//
//   Standard: a letter and an optional precision.
//     "N2"/"n1" grouped fixed point, "F2" fixed point, "D6" integer digits (integers only),
//     "E3" scientific, "G"/"G5" general (shortest form), "R" round trip, "P1" percent ("n %"),
//     "X8" hexadecimal (non-negative integers only). Other letters fail with FormatError.
//   Custom: anything else, e.g. "0", "0.0", "#,##0", "+#,##0", "#", "#,##0.##", "0.00E+00".
//     0 required digit, # optional digit, . decimal point, , group separator between digit
//     placeholders (or, right before the point or the end, divides by 1000), % and ‰ scale by
//     100/1000, E0/E+0/e-0 exponent, '...' and "..." quoted literals, \c an escaped character,
//     ";" separates up to three sections: positive;negative;zero. Any other character is copied.
//
// Every number is first written as exact decimal digits, so big integers, 64-bit integers and
// floats share one engine; rounding is half away from zero on those digits. The culture is
// fixed: '.' decimal point, ',' group separator every three digits, '-' minus sign.
//
// Floats: a 32-bit float is taken at its shortest round-trip digits (0.1f is 0.1, never
// 0.100000001), a 64-bit float at its exact binary value for the standard formats. Custom
// patterns first round a float to 7 (32-bit) or 15 (64-bit) significant digits, and the
// default/G/R forms print the shortest round-trip digits. NaN and infinities print as
// "NaN", "Infinity", "-Infinity". A result that rounds to zero never carries a minus sign.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace CUtility {

// A format string that cannot be applied to the value it was given, or text that is not a
// number where one is required.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An exact decimal number: digits without leading zeros (an empty or "0" integer part is zero).
struct DecimalNumber {
    bool negative = false;
    std::string integerDigits;   // "12345"
    std::string fractionDigits;  // "25" for .25
};

// Formats an exact decimal with a numeric format string; an empty spec gives the plain digits.
// A number without fraction digits counts as an integer ("D" and "X" apply to it).
std::string FormatDecimal(const DecimalNumber& number, std::string_view spec);

// The canonical text of an integer ("-123", "0"; no sign for zero, no leading zeros), formatted
// as FormatDecimal would; the path big integers take without building a DecimalNumber.
std::string FormatIntegerText(std::string_view canonical, std::string_view spec);

std::string FormatInteger(std::int64_t value, std::string_view spec);
std::string FormatUnsigned(std::uint64_t value, std::string_view spec);
// isSingle: the value came from a 32-bit float, which prints with fewer significant digits.
std::string FormatFloating(double value, std::string_view spec, bool isSingle);

}  // namespace CUtility
