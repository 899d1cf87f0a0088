/*
 * Reads numbers out of the store's price and description texts with two patterns and turns them
 * into per-jar and reference prices. The caller takes PriceValue and JarCount of a pack, feeds
 * both to UnitPrice, keeps the highest result and passes it to ReferencePrice. Apart from the two
 * patterns, built on first use, nothing is kept between calls.
 */
#include "ui/shop/zuUiBillPricing.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <limits>

#include "framework/runtime/NumberFormat.h"
#include "framework/text/Regex.h"

namespace zuUiBillPricing {

namespace {

const CUtility::Regex& pricePattern() {
    static const CUtility::Regex pattern("[0-9,]+[\\.]?[0-9]*");
    return pattern;
}
const CUtility::Regex& numberPattern() {
    static const CUtility::Regex pattern("[0-9]+");
    return pattern;
}

double roundToCents(double value) {
    return std::nearbyint(value * 100.0) / 100.0;
}

}  // namespace

double PriceValue(std::string_view priceText) {
    try {
        const std::optional<CUtility::RegexMatch> match = pricePattern().Match(priceText);
        if (!match) return 0;
        std::string digits;
        for (char c : match->value())
            if (c != ',') digits.push_back(c);
        double value = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // The pattern also matches commas alone; they leave no digits, the parse fails and the
        // result is 0. "1,234.50" arrives here as "1234.50" and is read to its end.
        if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
            return 0;
        return roundToCents(value);
    } catch (const std::exception&) {
        return 0;  // text that is not UTF-8
    }
}

std::int32_t JarCount(std::string_view description) {
    std::int64_t total = 0;
    try {
        for (const CUtility::RegexMatch& match : numberPattern().Matches(description)) {
            std::int64_t value = 0;
            const std::string_view digits = match.value();
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
            total += value;
            // Capped, because the 32-bit cast below could not hold a larger sum.
            if (total > std::numeric_limits<std::int32_t>::max())
                return std::numeric_limits<std::int32_t>::max();
        }
    } catch (const std::exception&) {
        return 0;
    }
    return static_cast<std::int32_t>(total);
}

float UnitPrice(double price, std::int32_t jars) {
    if (jars <= 0) return 0;
    // 5,000 for 60 jars is 83.33 and gives 83; 5 for 2 jars is 2.5 and gives 2.
    const float perJar = static_cast<float>(price) / static_cast<float>(jars);
    return std::nearbyint(perJar);
}

std::string ReferencePrice(std::string_view priceText, float maxUnitPrice, std::int32_t jars) {
    try {
        if (!pricePattern().IsMatch(priceText)) return "0";
        // A rate of 100 and 60 jars make 6000, written "6,000", so "₩5,000" becomes "₩6,000".
        const float amount = maxUnitPrice * static_cast<float>(jars);
        const std::string written =
            CUtility::FormatFloating(roundToCents(amount), "#,##0.##", false);
        return pricePattern().Replace(priceText, written);
    } catch (const std::exception&) {
        return "0";
    }
}

}  // namespace zuUiBillPricing
