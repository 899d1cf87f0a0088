#include "ui/lists/zuUiAmount.h"

#include "core/bignum/BigNumberUtility.h"
#include "core/bignum/ReactiveBigInteger.h"
#include "framework/runtime/NumberFormat.h"
#include "framework/text/TextTranslator.h"

namespace zuUiAmount {

std::string Evaluate(const BigInteger& value, int minDigitCount, int blockCount) {
    const ReactiveBigInteger amount(value);
    return BigNumberUtility::Evaluate(amount, minDigitCount, "#,##0", BigNumberUtility::BlockUnit(),
                                      blockCount, BigNumberUtility::IsSplitStyle());
}

std::string EvaluateFromUnit(const BigInteger& value, int blockCount) {
    return Evaluate(value, BigNumberUtility::BlockUnit() + 1, blockCount);
}

std::string Level(std::int32_t level) {
    return std::string(kLevelPrefix) + std::to_string(level);
}

std::string Text(std::string_view key) {
    if (key.empty() || key.front() == '{') return CUtility::TextTranslator::TranslateOrSelf(key);
    return CUtility::TextTranslator::TranslateOrSelf("{" + std::string(key) + "}");
}

std::string FormatDescription(std::string_view key, float shown, std::string_view numberFormat) {
    return CUtility::Format(Text(key), CUtility::FormatFloating(shown, numberFormat, true));
}

}  // namespace zuUiAmount
