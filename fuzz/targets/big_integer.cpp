// Big-integer text as saves and data files hold it, and the amount notations built on it.
//   input: [notation byte] integer-text NUL format
// The notation byte picks the block unit (3 or 4), the block count (0 to 7), the minimum digit
// count (0 to 7) and split or grouped style.
#include <cstdint>
#include <string>

#include "core/bignum/BigInteger.h"
#include "core/bignum/BigIntegerEx.h"
#include "core/bignum/BigNumberUtility.h"
#include "core/bignum/ReactiveBigInteger.h"
#include "framework/runtime/NumberFormat.h"
#include "fuzz/FuzzTarget.h"

IDLEMART_FUZZ_TARGET(big_integer) {
    if (size < 1) return 0;
    static const bool silenced = (idlemart::fuzz::SilenceLog(), true);
    (void)silenced;
    const std::uint8_t notation = data[0];
    const auto pieces = idlemart::fuzz::SplitPieces(idlemart::fuzz::AsText(data + 1, size - 1), 2);
    const std::string_view text = pieces[0];
    const std::string_view format = pieces[1];

    BigInteger value;
    const bool parsed = BigInteger::TryParse(text, value);
    try {
        const BigInteger thrown = BigInteger::Parse(text);
        FUZZ_CHECK(parsed && thrown == value);
    } catch (const CUtility::FormatError&) {
        FUZZ_CHECK(!parsed);
    }
    if (!parsed) return 0;

    // The canonical text reads back as the same number.
    const std::string canonical = value.ToString();
    BigInteger again;
    FUZZ_CHECK(BigInteger::TryParse(canonical, again) && again == value);
    FUZZ_CHECK(value.DecimalDigitCount() ==
               static_cast<int>(canonical.size()) - (value.Sign() < 0 ? 1 : 0));

    try {
        value.ToString(format);
    } catch (const CUtility::FormatError&) {
    }

    const int blockUnit = (notation & 1) ? 4 : 3;
    const int blockCount = (notation >> 1) & 7;
    const int minDigitCount = (notation >> 4) & 7;
    const bool splitStyle = notation & 0x80;
    try {
        BigIntegerEx::ToString(value, format, blockUnit, blockCount);
    } catch (const CUtility::FormatError&) {
    }
    const ReactiveBigInteger amount(value);
    FUZZ_CHECK(amount.value() == value);
    try {
        BigNumberUtility::Evaluate(amount, minDigitCount, format, blockUnit, blockCount,
                                   splitStyle);
    } catch (const CUtility::FormatError&) {
    }
    return 0;
}
