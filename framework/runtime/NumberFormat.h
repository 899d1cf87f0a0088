#pragma once
// Numeric format strings as the game's texts write them: standard ones ("n1", "N0", "F2", "D")
// and custom patterns ("0", "0.0", "#,##0", "+#,##0", "#", "#,##0.##").
// Every number is first written as exact decimal digits, so integers of any size, 64-bit
// integers and floats share one pattern engine.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace CUtility {

// A format string that cannot be applied to the value it was given.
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
std::string FormatDecimal(const DecimalNumber& number, std::string_view spec);

std::string FormatInteger(std::int64_t value, std::string_view spec);
std::string FormatUnsigned(std::uint64_t value, std::string_view spec);
// isSingle: the value came from a 32-bit float, which prints with fewer significant digits.
std::string FormatFloating(double value, std::string_view spec, bool isSingle);

}  // namespace CUtility
