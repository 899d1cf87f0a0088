#include "core/bignum/BigNumberUtility.h"

#include <algorithm>
#include <array>
#include <optional>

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

// The unit table and the device's block unit, read once for all the blocks of one amount.
struct Units {
    std::span<const std::string_view> table;
    int blockUnit;

    // The unit word of Postfix without its warning; `beyond` tells that the table ran out.
    std::string_view Word(int digitCount, bool& beyond) const {
        beyond = false;
        if (digitCount - 1 < blockUnit) return {};
        // Constant divisors: this runs twice per block of every amount drawn.
        const int blocks = blockUnit == 4 ? (digitCount - 1) / 4 : (digitCount - 1) / 3;
        const auto index = static_cast<std::size_t>(blocks - 1);
        if (index < table.size()) return table[index];
        beyond = true;
        return {};
    }
};

Units CurrentUnits() {
    // The table first: it is built, on first use, from the language of that moment.
    const std::span<const std::string_view> table = BigNumberUtility::postfixes();
    return {table, BigNumberUtility::BlockUnit()};
}

void WarnBeyondTable(int digitCount) {
    CUtility::Debug::LogWarningFormat("값이 너무 큽니다. (digitCount: {0}", digitCount);
}

// One block of the split style as the format "#" writes its value: without leading zeros, and
// nothing at all for a zero block.
std::string_view BlockText(std::string_view block) {
    const std::size_t first = block.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view{} : block.substr(first);
}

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
    bool beyond = false;
    const std::string_view word = CurrentUnits().Word(digitCount, beyond);
    if (beyond) WarnBeyondTable(digitCount);
    return word;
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
        if (keep < blocks) out += Postfix(digits - blockUnit * (keep - 1));
        return out;
    }

    if (blockCount <= 0) return {};
    // Blocks of the digits themselves, as GetDividedValue cuts them (most significant first, the
    // first one short when the digits do not divide evenly), without building its array.
    if (blockUnit < 1 || blockUnit > 4) (void)bigInteger.GetDividedValue(blockUnit);  // throws
    const std::string_view magnitude = std::string_view(text).substr(negative ? 1 : 0);
    const int count = (digits + blockUnit - 1) / blockUnit;
    const int shown = std::min(count, blockCount);
    const int head = digits - (count - 1) * blockUnit;
    auto block = [&](int i) {
        const int begin = i == 0 ? 0 : head + (i - 1) * blockUnit;
        const int size = i == 0 ? head : blockUnit;
        return BlockText(
            magnitude.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(size)));
    };
    // Sized first, so the text is written into one block of memory. The table is taken at the
    // first non-zero block, as Postfix would take it, and warns only when a word is written.
    std::optional<Units> units;
    std::size_t size = negative ? 1 : 0;
    bool beyond = false;
    for (int i = 0, d = count * blockUnit; i < shown; ++i, d -= blockUnit) {
        if (const std::string_view b = block(i); !b.empty()) {
            if (!units) units = CurrentUnits();
            size += b.size() + units->Word(d, beyond).size();
        }
    }
    std::string out;
    out.reserve(size);
    if (negative) out.push_back('-');
    for (int i = 0, d = count * blockUnit; i < shown; ++i, d -= blockUnit) {
        // A zero block writes nothing, nor its unit.
        if (const std::string_view b = block(i); !b.empty()) {
            out += b;
            out += units->Word(d, beyond);
            if (beyond) WarnBeyondTable(d);
        }
    }
    return out;
}
