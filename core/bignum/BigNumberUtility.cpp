/*
 * Turns an amount into text with unit words. Evaluate takes the digits from ReactiveBigInteger,
 * either as leading blocks or as separate blocks, and asks Postfix for the unit that belongs to a
 * digit position. Postfix combines the cached table with a block size read afresh from the
 * language, so after a language change the two agree only once ResetPostfixes has run.
 */
#include "core/bignum/BigNumberUtility.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "framework/runtime/Debug.h"
#include "platform/app/SystemLanguage.h"

namespace {

constexpr std::array<std::string_view, 17> kKorean{
    "만", "억", "조", "경",     "해",     "자",     "양",       "구",      "간",
    "정", "재", "극", "항하사", "아승기", "나유타", "불가사의", "무량대수"};

// Postfix finds a unit by its position, so order matters, and so does case: "q" and "Q" are
// different entries. With blocks of three digits, these 22 entries reach numbers of 69 digits; the
// 17-entry tables with blocks of four reach 72.
constexpr std::array<std::string_view, 22> kEnglish{"K",  "M",  "B", "t", "q", "Q", "s",  "S",
                                                    "o",  "n",  "d", "U", "D", "T", "Qt", "Qd",
                                                    "Sd", "St", "O", "N", "v", "c"};

// Entry 5 (𥝱) lies outside the basic multilingual plane.
constexpr std::array<std::string_view, 17> kJapanese{
    "万", "億", "兆", "京",     "垓",     "𥝱",     "穣",       "溝",      "澗",
    "正", "載", "極", "恒河沙", "阿僧祇", "那由他", "不可思議", "無量大数"};

constexpr std::array<std::string_view, 17> kChineseTraditional{
    "萬", "億", "兆", "京",     "垓",     "秭",     "穰",       "溝",    "澗",
    "正", "載", "極", "恆河沙", "阿僧祇", "那由他", "不可思議", "無量數"};

constexpr std::array<std::string_view, 17> kChineseSimplified{
    "万", "亿", "兆", "京",     "垓",     "秭",     "穰",       "沟",    "涧",
    "正", "载", "极", "恒河沙", "阿僧祇", "那由他", "不可思议", "无量数"};

// Must name the same languages that TableFor gives a table other than English. Otherwise blocks of
// four digits would be paired with units meant for three, or the reverse.
bool IsEastAsian(engine::SystemLanguage language) {
    using engine::SystemLanguage;
    switch (language) {
        case SystemLanguage::Korean:
        case SystemLanguage::Japanese:
        case SystemLanguage::Chinese:
        case SystemLanguage::ChineseSimplified:
        case SystemLanguage::ChineseTraditional:
            return true;
        default:
            return false;
    }
}

std::span<const std::string_view> TableFor(engine::SystemLanguage language) {
    using engine::SystemLanguage;
    switch (language) {
        case SystemLanguage::Korean:
            return kKorean;
        case SystemLanguage::Japanese:
            return kJapanese;
        case SystemLanguage::ChineseTraditional:
            return kChineseTraditional;
        case SystemLanguage::Chinese:
        case SystemLanguage::ChineseSimplified:
            return kChineseSimplified;
        default:
            return kEnglish;
    }
}

// Views one of the constant tables above, which live for the whole run, so the span cannot dangle.
std::span<const std::string_view> g_postfixes;
bool g_built = false;

}  // namespace

int BigNumberUtility::BlockUnit() {
    return IsEastAsian(engine::CurrentSystemLanguage()) ? 4 : 3;
}

bool BigNumberUtility::IsSplitStyle() {
    return IsEastAsian(engine::CurrentSystemLanguage());
}

std::span<const std::string_view> BigNumberUtility::postfixes() {
    if (!g_built) {
        g_postfixes = TableFor(engine::CurrentSystemLanguage());
        g_built = true;
    }
    return g_postfixes;
}

void BigNumberUtility::ResetPostfixes() {
    g_postfixes = {};
    g_built = false;
}

std::string_view BigNumberUtility::Postfix(int digitCount) {
    const std::span<const std::string_view> table = postfixes();
    const int b = BlockUnit();
    if (digitCount - 1 < b) return {};
    // With blocks of four, 5 to 8 digits give index 0 (만) and 9 digits give 8 / 4 - 1 = 1 (억). The
    // test above keeps the index from becoming negative.
    const int index = (digitCount - 1) / b - 1;
    if (index < static_cast<int>(table.size())) return table[static_cast<std::size_t>(index)];
    CUtility::Debug::LogWarningFormat("값이 너무 큽니다. (digitCount: {0}", digitCount);
    return {};
}

std::string BigNumberUtility::Evaluate(const ReactiveBigInteger& bigInteger, int minDigitCount,
                                       std::string_view format, int blockUnit, int blockCount,
                                       bool splitStyle) {
    if (bigInteger.digitCount() < minDigitCount)
        return bigInteger.ToString(format, blockUnit, blockCount);

    const std::string& text = bigInteger.text();
    const bool negative = text.front() == '-';
    const int digits = static_cast<int>(text.size()) - (negative ? 1 : 0);

    if (!splitStyle) {
        std::string out = bigInteger.ToString(format, blockUnit, blockCount);
        // Digits were left out exactly when there are more complete blocks than are kept; the
        // unit then names the place of the last digit shown.
        const int keep = std::max(1, blockCount);
        const int blocks = blockUnit == 0 ? 0 : digits / blockUnit;
        // The condition mirrors the one in LeadingBlocksText, and the two must change together.
        // For 1234567890 with blocks of 3 and blockCount 2, keep is 2 and blocks is 3; the text is
        // "1,234" and Postfix(10 - 3) gives "M".
        if (keep < blocks) out += Postfix(digits - blockUnit * (keep - 1));
        return out;
    }

    if (blockCount <= 0) return {};
    const std::vector<std::int16_t> blocks = bigInteger.GetDividedValue(blockUnit);
    std::string out;
    if (negative) out.push_back('-');
    // Counts digits as if the first block were full, which still selects the right unit. 123456789
    // gives blocks 1, 2345, 6789 and d runs 12, 8, 4, so the units are 억, 만 and none.
    int d = static_cast<int>(blocks.size()) * blockUnit;
    for (std::size_t i = 0; i < blocks.size() && i < static_cast<std::size_t>(blockCount); ++i) {
        // Each block in the format "#": a zero block writes nothing, nor its unit.
        if (blocks[i] != 0) {
            // A block has at most four digits, so the buffer suffices. to_chars writes no
            // terminator, hence the append by range.
            char buf[8];
            const auto end = std::to_chars(buf, buf + sizeof buf, blocks[i]).ptr;
            out.append(buf, end);
            out += Postfix(d);
        }
        // Outside the condition, so that a skipped zero block still moves on to the next lower
        // unit. Such a block also uses up one of the blockCount places.
        d -= blockUnit;
    }
    return out;
}
