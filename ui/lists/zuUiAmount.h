#pragma once
// The lists' amounts: BigNumberUtility::Evaluate with the format "#,##0" and the device
// language's block unit and style, and the lists' fixed texts.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/bignum/BigInteger.h"

namespace zuUiAmount {

std::string FormatDescription(std::string_view key, float shown, std::string_view numberFormat);

inline constexpr std::string_view kMax = "MAX";
inline constexpr std::string_view kPerMinute = "/m";
inline constexpr std::string_view kLevelPrefix = "Lv ";

// Evaluate(value, minDigitCount, "#,##0", BlockUnit(), blockCount, IsSplitStyle()).
std::string Evaluate(const BigInteger& value, int minDigitCount, int blockCount);
// The same with minDigitCount = BlockUnit() + 1.
std::string EvaluateFromUnit(const BigInteger& value, int blockCount);
// "Lv " and the level in plain decimal.
std::string Level(std::int32_t level);

// The player's text of a data key (the tables name texts by bare keys).
std::string Text(std::string_view key);
// An upgrade item's effect text: its description key translated, then formatted with what the
// levels add (x 100 when a percentage) in the item's number format. The item's own desciption()
// formats the key before it is translated, which would show the key.
template <class Item>
std::string Description(const Item& item) {
    const float shown = item._isPercentage ? item.value() * 100.0f : item.value();
    return FormatDescription(item._description, shown, item._numberFormat);
}
std::string FormatDescription(std::string_view key, float shown, std::string_view numberFormat);

}  // namespace zuUiAmount
