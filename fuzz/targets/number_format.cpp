// Numeric format strings applied to every kind of number the game formats.
//   input: format NUL number-text
// The number text is read as an exact decimal ("-12.50"), as a 64-bit integer, as an unsigned
// one and as a float, whichever of these it is.
#include <charconv>
#include <cstdint>
#include <string>

#include "framework/runtime/NumberFormat.h"
#include "fuzz/FuzzTarget.h"

namespace {

bool AllDigits(std::string_view s) {
    for (const char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The text a format gives, or empty when it fails with FormatError.
template <class F>
std::string Formatting(F&& format) {
    try {
        return format();
    } catch (const CUtility::FormatError&) {
        return {};
    }
}

}  // namespace

IDLEMART_FUZZ_TARGET(number_format) {
    const auto pieces = idlemart::fuzz::SplitPieces(idlemart::fuzz::AsText(data, size), 2);
    const std::string_view spec = pieces[0];
    std::string_view number = pieces[1];

    const char* const begin = number.data();
    const char* const end = number.data() + number.size();
    // Machine integers and integer text are one engine: the same format gives the same text.
    if (std::int64_t i = 0; std::from_chars(begin, end, i).ptr == end && !number.empty()) {
        FUZZ_CHECK(Formatting([&] { return CUtility::FormatInteger(i, spec); }) == Formatting([&] {
                       return CUtility::FormatIntegerText(std::to_string(i), spec);
                   }));
    }
    if (std::uint64_t u = 0; std::from_chars(begin, end, u).ptr == end && !number.empty()) {
        FUZZ_CHECK(Formatting([&] { return CUtility::FormatUnsigned(u, spec); }) == Formatting([&] {
                       return CUtility::FormatIntegerText(std::to_string(u), spec);
                   }));
    }
    if (double d = 0; std::from_chars(begin, end, d).ptr == end && !number.empty()) {
        Formatting([&] { return CUtility::FormatFloating(d, spec, false); });
        Formatting([&] { return CUtility::FormatFloating(static_cast<float>(d), spec, true); });
    }

    CUtility::DecimalNumber decimal;
    if (!number.empty() && number.front() == '-') {
        decimal.negative = true;
        number.remove_prefix(1);
    }
    const std::size_t point = number.find('.');
    decimal.integerDigits = std::string(number.substr(0, point));
    if (point != std::string_view::npos)
        decimal.fractionDigits = std::string(number.substr(point + 1));
    // Digits only; FormatDecimal refuses anything else with FormatError, which is tried too.
    const std::string decimalText =
        Formatting([&] { return CUtility::FormatDecimal(decimal, spec); });
    if (decimal.fractionDigits.empty() && AllDigits(decimal.integerDigits)) {
        std::size_t first = 0;
        while (first < decimal.integerDigits.size() && decimal.integerDigits[first] == '0')
            ++first;
        const std::string_view digits = std::string_view(decimal.integerDigits).substr(first);
        std::string canonical;
        if (digits.empty()) {
            canonical = "0";
        } else {
            if (decimal.negative) canonical = "-";
            canonical += digits;
        }
        // The big-integer path and the decimal path are one engine.
        FUZZ_CHECK(Formatting([&] { return CUtility::FormatIntegerText(canonical, spec); }) ==
                   decimalText);
    }
    return 0;
}
