/*
 * Builds the text the lists show: amounts go through BigNumberUtility with the shared format and
 * block settings, while names and descriptions go through the translator. Text is the common step
 * for data keys, and FormatDescription fills its result with a number.
 */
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
    // Appended rather than concatenated: g++ 12 at -O3 warns falsely (-Wrestrict) on the sum.
    std::string text(kLevelPrefix);
    // to_string adds no grouping, so level 1000 reads "Lv 1000".
    text.append(std::to_string(level));
    return text;
}

std::string Text(std::string_view key) {
    // The empty test comes first because front() needs a character. A key already in braces is
    // passed on unchanged; a bare one such as name becomes {name}.
    if (key.empty() || key.front() == '{') return CUtility::TextTranslator::TranslateOrSelf(key);
    std::string braced("{");
    braced.append(key).append("}");
    return CUtility::TextTranslator::TranslateOrSelf(braced);
}

std::string FormatDescription(std::string_view key, float shown, std::string_view numberFormat) {
    // The translated text serves as the format string, so the number is made into text first.
    return CUtility::Format(Text(key), CUtility::FormatFloating(shown, numberFormat, true));
}

}  // namespace zuUiAmount
