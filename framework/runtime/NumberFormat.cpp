// Provisional engine: fixed decimals ("0", "0.0", "0.00"...), group separators ("#,##0"),
// standard "N<n>"/"F<n>". Replaced by the complete pattern engine.
#include "framework/runtime/NumberFormat.h"

#include <cmath>
#include <cstdio>

namespace CUtility {

namespace {

std::string Group(const std::string& digits) {
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        out.push_back(digits[i]);
        if ((n - 1 - i) % 3 == 0 && i != n - 1) out.push_back(',');
    }
    return out;
}

}  // namespace

std::string FormatDecimal(const DecimalNumber& number, std::string_view spec) {
    std::string integer = number.integerDigits.empty() ? "0" : number.integerDigits;
    bool grouped = spec.find(',') != std::string_view::npos;
    std::size_t decimals = 0;
    if (auto dot = spec.find('.'); dot != std::string_view::npos) decimals = spec.size() - dot - 1;
    if (!spec.empty() && (spec[0] == 'N' || spec[0] == 'n' || spec[0] == 'F' || spec[0] == 'f')) {
        grouped = spec[0] == 'N' || spec[0] == 'n';
        decimals = spec.size() > 1 ? static_cast<std::size_t>(std::stoi(std::string(spec.substr(1)))) : 2;
    }
    std::string out = number.negative ? "-" : "";
    out += grouped ? Group(integer) : integer;
    if (decimals > 0) {
        std::string fraction = number.fractionDigits.substr(0, decimals);
        fraction.resize(decimals, '0');
        out += "." + fraction;
    }
    return out;
}

std::string FormatInteger(std::int64_t value, std::string_view spec) {
    DecimalNumber n;
    n.negative = value < 0;
    const std::uint64_t magnitude = n.negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    n.integerDigits = std::to_string(magnitude);
    return FormatDecimal(n, spec);
}

std::string FormatUnsigned(std::uint64_t value, std::string_view spec) {
    DecimalNumber n;
    n.integerDigits = std::to_string(value);
    return FormatDecimal(n, spec);
}

std::string FormatFloating(double value, std::string_view spec, bool isSingle) {
    if (spec.empty()) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*g", isSingle ? 7 : 15, value);
        return buf;
    }
    std::size_t decimals = 0;
    if (auto dot = spec.find('.'); dot != std::string_view::npos) decimals = spec.size() - dot - 1;
    if (spec[0] == 'N' || spec[0] == 'n' || spec[0] == 'F' || spec[0] == 'f')
        decimals = spec.size() > 1 ? static_cast<std::size_t>(std::stoi(std::string(spec.substr(1)))) : 2;
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(decimals), std::fabs(value));
    DecimalNumber n;
    n.negative = value < 0;
    std::string text = buf;
    auto dot = text.find('.');
    n.integerDigits = text.substr(0, dot);
    if (dot != std::string::npos) n.fractionDigits = text.substr(dot + 1);
    return FormatDecimal(n, spec);
}

}  // namespace CUtility
