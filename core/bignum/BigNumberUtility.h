#pragma once
// Amounts written with unit words, by the device language.
//
//   East Asian split style (Korean, Japanese, Chinese in any script): blocks of four digits,
//   each non-zero block followed by its unit word: 1억2345만6789.
//   Western style (every other language): the leading digits grouped, then one unit letter for
//   the digits left out: 1,234M.
//
// Unit tables: entry i stands for 10^(blockUnit × (i + 1)). Korean, Japanese and Traditional
// Chinese have their own; Chinese without a script and Simplified Chinese share the Simplified
// Chinese table (the traditional myriad units in simplified characters: 万 亿 兆 京 垓 秭 穰 沟 涧
// 正 载 极 恒河沙 阿僧祇 那由他 不可思议 无量数), since most readers of unscripted Chinese are
// mainland readers; all other languages take the English letters.
//
// The table is chosen on the first Postfix call and kept for the run; BlockUnit and
// IsSplitStyle read the language on every call. ResetPostfixes forgets the table, so a test that
// switches the language can take the new one.

#include <span>
#include <string>
#include <string_view>

#include "core/bignum/ReactiveBigInteger.h"

class BigNumberUtility {
public:
    static int BlockUnit();
    static bool IsSplitStyle();
    // The unit word for a number of digitCount digits; empty text for up to BlockUnit() digits,
    // and (with a logged warning) for numbers beyond the table.
    static std::string_view Postfix(int digitCount);
    // Callers pass BlockUnit() and IsSplitStyle() of the device language. Numbers with fewer
    // than minDigitCount characters are written in the leading-blocks form of `format` without
    // a unit. Split style ignores `format` and gives empty text for blockCount <= 0. A negative
    // amount is the minus sign followed by the notation of its magnitude.
    static std::string Evaluate(const ReactiveBigInteger& bigInteger, int minDigitCount,
                                std::string_view format, int blockUnit, int blockCount,
                                bool splitStyle);

    // The table in use (built on demand).
    static std::span<const std::string_view> postfixes();
    static void ResetPostfixes();
};
