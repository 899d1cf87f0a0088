/*
 * Checks an observable amount that is held as canonical decimal text and hands that text to its
 * subscribers. Recorder subscribes for a test and keeps what it is given: the current text at
 * once, then a text per real change. The shared table kBlocksCases runs through both
 * ReactiveBigInteger::ToString and BigIntegerEx::ToString, so the two must shorten non-negative
 * numbers alike. Negative numbers are shortened by the first and written whole by the second, and
 * are therefore checked apart.
 */
#include "core/bignum/ReactiveBigInteger.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/bignum/BigIntegerEx.h"
#include "framework/runtime/Format.h"

namespace {

using CUtility::FormatError;

// Records every text a subscriber is given.
struct Recorder {
    // Must stay declared before `subscription`: members are built in this order, and Subscribe
    // calls the handler at once, which already pushes into `seen`. The handler holds `this`, so a
    // Recorder must not be copied or moved while subscribed.
    std::vector<std::string> seen;
    engine::Subscription subscription;
    explicit Recorder(ReactiveBigInteger& amount)
        : subscription(amount.reactiveValue().Subscribe(
              [this](const std::string& text) { seen.push_back(text); })) {}
};

TEST(ReactiveBigInteger, HoldsTheCanonicalText) {
    const ReactiveBigInteger zero(0);
    EXPECT_EQ(zero.text(), "0");
    EXPECT_EQ(zero.digitCount(), 1);
    EXPECT_EQ(zero.value(), 0);

    const ReactiveBigInteger fromText("  000123 ");
    // Digits are counted on the canonical text: "  000123 " has 3, not 6.
    EXPECT_EQ(fromText.text(), "123");
    EXPECT_EQ(fromText.digitCount(), 3);
    const ReactiveBigInteger fromBig(BigInteger::Pow(10, 20));
    EXPECT_EQ(fromBig.text(), "100000000000000000000");
    EXPECT_EQ(fromBig.digitCount(), 21);
    // Text and int convert implicitly, and the amount converts back to BigInteger below.
    const ReactiveBigInteger implicitText = "500";
    const ReactiveBigInteger implicitInt = 7;
    EXPECT_EQ(implicitText.value() + implicitInt.value(), 507);
    const BigInteger back = implicitText;
    EXPECT_EQ(back, 500);

    EXPECT_THROW(ReactiveBigInteger("12x"), FormatError);
    EXPECT_THROW(ReactiveBigInteger(""), FormatError);
}

TEST(ReactiveBigInteger, WritesNotifyOnlyWhenTheTextChanges) {
    ReactiveBigInteger gold(100);
    Recorder first(gold);
    ASSERT_EQ(first.seen, std::vector<std::string>{"100"});  // at once, with the current text

    gold.setValue(100);
    // "+0100" is the same number as 100, so its canonical text is unchanged and nobody is told.
    gold.setValue(BigInteger::Parse("+0100"));
    EXPECT_EQ(first.seen.size(), 1u);

    Recorder second(gold);
    gold.setValue(250);
    EXPECT_EQ(first.seen, (std::vector<std::string>{"100", "250"}));
    EXPECT_EQ(second.seen, (std::vector<std::string>{"100", "250"}));

    // Disposing ends this one subscription: `first` stays at two texts while `second` goes on
    // receiving.
    first.subscription.Dispose();
    gold.setValue(BigInteger::Pow(10, 25));
    EXPECT_EQ(first.seen.size(), 2u);
    EXPECT_EQ(second.seen.back(), "10000000000000000000000000");
}

TEST(ReactiveBigInteger, OperatorsLeaveTheLeftOperandAlone) {
    ReactiveBigInteger gold(1000);
    Recorder watcher(gold);

    const ReactiveBigInteger plus = gold + BigInteger(234);
    const ReactiveBigInteger plusText = gold + "1";
    const ReactiveBigInteger plusInt = gold + 5;
    const ReactiveBigInteger minus = gold - BigInteger(1);
    // A text operand is parsed like any other, white space included. The result may fall below
    // zero, 1000 - 2000 = -1000; subtraction does not stop at 0.
    const ReactiveBigInteger minusText = gold - " 2000 ";
    EXPECT_EQ(plus.text(), "1234");
    EXPECT_EQ(plusText.text(), "1001");
    EXPECT_EQ(plusInt.text(), "1005");
    EXPECT_EQ(minus.text(), "999");
    EXPECT_EQ(minusText.text(), "-1000");

    EXPECT_EQ(gold.text(), "1000");
    EXPECT_EQ(watcher.seen.size(), 1u);
    EXPECT_EQ(gold.reactiveValue().subscriberCount(), 1u);
    EXPECT_EQ(plus.reactiveValue().subscriberCount(), 0u);  // subscriptions are not carried over

    EXPECT_THROW(gold + "lots", FormatError);
    EXPECT_THROW(gold - "1.5", FormatError);

    EXPECT_TRUE(gold < BigInteger(1001));
    EXPECT_FALSE(gold < BigInteger(1000));
    EXPECT_TRUE(gold > 999);
    EXPECT_FALSE(gold > 1000);
}

TEST(ReactiveBigInteger, CompareToAndEquals) {
    struct Case {
        int held, other, expected;
    };
    // The result is the sign of the comparison, not the difference: -3 against 2 gives -1, not -5.
    const Case cases[] = {{5, 5, 0}, {6, 5, 1}, {4, 5, -1}, {-3, 2, -1}, {0, 0, 0}};
    for (const Case& c : cases) {
        const ReactiveBigInteger held(c.held);
        const ReactiveBigInteger other(c.other);
        EXPECT_EQ(held.CompareTo(c.other), c.expected) << c.held << " vs " << c.other;
        EXPECT_EQ(held.CompareTo(BigInteger(c.other)), c.expected);
        EXPECT_EQ(held.CompareTo(other), c.expected);
        EXPECT_EQ(held.Equals(other), c.expected == 0);
    }
    const ReactiveBigInteger huge(BigInteger::Pow(10, 40));
    EXPECT_EQ(huge.CompareTo(2147483647), 1);
    // 64-bit amounts keep every digit (no narrowing through an int overload).
    const ReactiveBigInteger wide(9000000000000000000LL);
    EXPECT_EQ(wide.text(), "9000000000000000000");
    EXPECT_EQ(wide.CompareTo(9000000000000000000LL), 0);
    // 4294967296 is 2^32, whose low 32 bits are all zero. Narrowed to an int it would be 0 and
    // compare equal.
    EXPECT_EQ(ReactiveBigInteger(4294967296ULL).CompareTo(0), 1);
}

// One amount with the block settings to shorten it by. `format` applies when the number is written
// whole, blockUnit is the digits per block, blockCount the leading blocks to keep.
struct BlocksCase {
    const char* number;
    const char* format;
    int blockUnit;
    int blockCount;
    const char* expected;
};

// Cutting removes whole blocks from the right, so the first block may be short: 1234567890123 is
// 1, 234, 567, 890, 123 and keeps 1,234,567. With unit 3 and count 3, 10 digits stay whole and 12
// are cut to 9. Commas group by three whatever the block unit: the last row, 30 digits in blocks
// of 4, keeps 12 and 3456 and reads 123,456.
const BlocksCase kBlocksCases[] = {
    {"123456789012", "#,##0", 3, 3, "123,456,789"},
    {"1234567890123", "#,##0", 3, 3, "1,234,567"},
    {"1234567890", "#,##0", 3, 3, "1,234,567,890"},
    {"123456789", "#,##0", 4, 1, "1"},
    {"12345678", "#,##0", 4, 1, "1,234"},
    {"999999999", "#,##0", 3, 3, "999,999,999"},
    {"1000000000000", "#,##0", 3, 3, "1,000,000"},
    // blockCount 0 behaves as 1.
    {"1234567", "#,##0", 3, 0, "1"},
    {"1234567", "#,##0", 3, 1, "1"},
    {"1234567", "#,##0", 3, -5, "1"},
    // A cut number is always written "#,##0"; a whole one in the given format.
    {"123456789012", "+#,##0", 3, 3, "123,456,789"},
    {"1234", "+#,##0", 3, 3, "+1,234"},
    {"1234", "0", 3, 3, "1234"},
    {"0", "#", 3, 3, ""},
    {"1234567", "#,##0", 0, 1, "1,234,567"},  // no blocks without a block unit
    {"123456789012345678901234567890", "#,##0", 4, 2, "123,456"},
};

TEST(ReactiveBigInteger, LeadingBlocksForm) {
    for (const BlocksCase& c : kBlocksCases) {
        const ReactiveBigInteger amount(c.number);
        EXPECT_EQ(amount.ToString(c.format, c.blockUnit, c.blockCount), c.expected)
            << c.number << " unit " << c.blockUnit << " count " << c.blockCount;
    }
    // The sign of a negative amount stays in front of the kept digits.
    EXPECT_EQ(ReactiveBigInteger("-123456").ToString("#,##0", 3, 1), "-123");
    // The minus sign is not counted as a digit: 7 digits leave a first block of one.
    EXPECT_EQ(ReactiveBigInteger("-1234567").ToString("#,##0", 3, 1), "-1");
}

TEST(BigIntegerEx, LeadingBlocksFormOfAPlainBigInteger) {
    for (const BlocksCase& c : kBlocksCases) {
        EXPECT_EQ(BigIntegerEx::ToString(BigInteger::Parse(c.number), c.format, c.blockUnit,
                                         c.blockCount),
                  c.expected)
            << c.number << " unit " << c.blockUnit << " count " << c.blockCount;
    }
    // Zero and negative numbers have no positive digit count: written whole.
    EXPECT_EQ(BigIntegerEx::ToString(0, "#,##0", 3, 1), "0");
    // Differs from ReactiveBigInteger, which cuts the same amount to "-1".
    EXPECT_EQ(BigIntegerEx::ToString(-1234567, "#,##0", 3, 1), "-1,234,567");
    // Powers of ten count their digits exactly (10^12 has 13).
    EXPECT_EQ(BigIntegerEx::ToString(BigInteger::Pow(10, 12), "#,##0", 3, 3), "1,000,000");
    // 10^71 has 72 digits, 18 blocks of 4; dropping 17 blocks, 68 digits, leaves 1000.
    EXPECT_EQ(BigIntegerEx::ToString(BigInteger::Pow(10, 71), "#,##0", 4, 1), "1,000");
}

TEST(ReactiveBigInteger, GetDividedValue) {
    struct Case {
        const char* number;
        int blockUnit;
        std::vector<std::int16_t> expected;
    };
    // Blocks run from the highest to the lowest, without the sign, and zero blocks keep their
    // place: 100000005 gives 1, 0, 5. Zero itself is one block.
    const Case cases[] = {
        {"123456789", 4, {1, 2345, 6789}}, {"10000", 4, {1, 0}},          {"0", 4, {0}},
        {"12345678", 4, {1234, 5678}},     {"1234567", 3, {1, 234, 567}}, {"9999", 4, {9999}},
        {"100000005", 4, {1, 0, 5}},       {"-123456", 4, {12, 3456}},    {"105", 1, {1, 0, 5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReactiveBigInteger(c.number).GetDividedValue(c.blockUnit), c.expected)
            << c.number;
    EXPECT_THROW(ReactiveBigInteger(1).GetDividedValue(0), std::invalid_argument);
    // Blocks are returned as 16-bit numbers: four digits reach 9999 and fit, five could reach
    // 99999, past the limit of 32767.
    EXPECT_THROW(ReactiveBigInteger(1).GetDividedValue(5), std::invalid_argument);
}

TEST(ReactiveBigInteger, TextForms) {
    const ReactiveBigInteger amount("1234567");
    EXPECT_EQ(amount.ToString(), "1234567");
    EXPECT_EQ(amount.ToString("#,##0"), "1,234,567");
    EXPECT_EQ(amount.ToString("+#,##0"), "+1,234,567");
    EXPECT_EQ(CUtility::Format("{0:#,##0}G", amount), "1,234,567G");
    EXPECT_EQ(CUtility::Format("{0}", amount), "1234567");
    // An empty text is the right result for zero here, since "#" shows no digit for it.
    EXPECT_EQ(ReactiveBigInteger(0).ToString("#"), "");
    EXPECT_THROW(amount.ToString("Q"), FormatError);
}

}  // namespace
