/*
 * Checks how large amounts are shortened with unit words: blocks of four digits, each with its
 * word, in Korean, Japanese and Chinese, and leading blocks of three with one word elsewhere.
 * Hand-written tables fix the expected texts, then random amounts compare the real writers with a
 * slower model built in this code. The unit table is shared state that stays as built until reset,
 * so the Notation fixture sets the language first and resets the table after it. Amounts past the
 * end of a table lose their word and log a warning, which WarningCapture collects.
 */
#include "core/bignum/BigNumberUtility.h"

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/bignum/BigIntegerEx.h"
#include "framework/runtime/Debug.h"
#include "framework/runtime/NumberFormat.h"
#include "platform/app/SystemLanguage.h"
#include "platform/log/Log.h"

namespace {

using engine::SystemLanguage;

// Runs a test in one language with a fresh unit table, and leaves neither behind.
class Notation : public testing::Test {
protected:
    // May be called repeatedly in one test: emplace ends the previous override before starting the
    // next, so overrides do not stack. The reset comes second so that the next table is built for
    // the new language.
    void Use(SystemLanguage language) {
        _language.emplace(language);
        BigNumberUtility::ResetPostfixes();
    }
    // Without the second reset, the table built for this test's language would carry over into the
    // next test.
    void TearDown() override {
        _language.reset();
        BigNumberUtility::ResetPostfixes();
    }

    // Takes block unit and style from the language in force, so Use has to be called first.
    static std::string Evaluate(const char* number, int minDigitCount, const char* format,
                                int blockCount) {
        return BigNumberUtility::Evaluate(ReactiveBigInteger(number), minDigitCount, format,
                                          BigNumberUtility::BlockUnit(), blockCount,
                                          BigNumberUtility::IsSplitStyle());
    }

private:
    std::optional<engine::SystemLanguageOverride> _language;
};

// Captures warnings written through Debug, with the log switched on for the test's length.
class WarningCapture {
public:
    // The sink holds the address of lines, so the object must stay in place while it captures.
    WarningCapture() : _wasOn(CUtility::Debug::showLog()) {
        CUtility::Debug::SetShowLog(true);
        engine::Log::SetSink(
            [](engine::LogLevel level, std::string_view message, void* user) {
                // Other levels are dropped, which lets tests compare the captured list exactly.
                if (level == engine::LogLevel::Warning)
                    static_cast<std::vector<std::string>*>(user)->emplace_back(message);
            },
            &lines);
    }
    // Runs before lines is destroyed, so no later message can reach a dead vector. The sink is
    // cleared rather than put back to an earlier one, so captures must not be nested.
    ~WarningCapture() {
        engine::Log::SetSink(nullptr, nullptr);
        CUtility::Debug::SetShowLog(_wasOn);
    }
    std::vector<std::string> lines;

private:
    bool _wasOn;
};

TEST_F(Notation, BlockUnitAndStyleFollowTheLanguage) {
    struct Case {
        SystemLanguage language;
        int blockUnit;
        bool split;
    };
    const Case cases[] = {
        {SystemLanguage::Korean, 4, true},
        {SystemLanguage::Japanese, 4, true},
        {SystemLanguage::Chinese, 4, true},
        {SystemLanguage::ChineseSimplified, 4, true},
        {SystemLanguage::ChineseTraditional, 4, true},
        {SystemLanguage::English, 3, false},
        {SystemLanguage::French, 3, false},
        {SystemLanguage::Unknown, 3, false},
    };
    for (const Case& c : cases) {
        Use(c.language);
        EXPECT_EQ(BigNumberUtility::BlockUnit(), c.blockUnit)
            << engine::SystemLanguageName(c.language);
        EXPECT_EQ(BigNumberUtility::IsSplitStyle(), c.split)
            << engine::SystemLanguageName(c.language);
    }
}

TEST_F(Notation, PostfixByLanguageAndDigitCount) {
    struct Case {
        SystemLanguage language;
        int digitCount;
        std::string_view expected;
    };
    // The argument is the digit count of the whole number, and the word belongs to the block
    // holding its top digit: (digitCount - 1) / unit words up from the bottom block, which has
    // none. In Korean 5 to 8 digits share one word and 9 starts the next; in English 4 to 6 give K
    // and 7 gives M. Letter case matters: q and Q are different units.
    const Case cases[] = {
        {SystemLanguage::Korean, 1, ""},
        {SystemLanguage::Korean, 4, ""},
        {SystemLanguage::Korean, 5, "만"},
        {SystemLanguage::Korean, 8, "만"},
        {SystemLanguage::Korean, 9, "억"},
        {SystemLanguage::Korean, 12, "억"},
        {SystemLanguage::Korean, 13, "조"},
        {SystemLanguage::Korean, 53, "항하사"},
        {SystemLanguage::Korean, 69, "무량대수"},
        {SystemLanguage::Korean, 72, "무량대수"},
        {SystemLanguage::English, 3, ""},
        {SystemLanguage::English, 4, "K"},
        {SystemLanguage::English, 6, "K"},
        {SystemLanguage::English, 7, "M"},
        {SystemLanguage::English, 9, "M"},
        {SystemLanguage::English, 10, "B"},
        {SystemLanguage::English, 13, "t"},
        {SystemLanguage::English, 16, "q"},
        {SystemLanguage::English, 19, "Q"},
        {SystemLanguage::English, 46, "Qt"},
        {SystemLanguage::English, 69, "c"},
        {SystemLanguage::German, 4, "K"},
        {SystemLanguage::Japanese, 5, "万"},
        {SystemLanguage::Japanese, 25, "𥝱"},
        {SystemLanguage::Japanese, 72, "無量大数"},
        {SystemLanguage::ChineseTraditional, 5, "萬"},
        {SystemLanguage::ChineseTraditional, 25, "秭"},
        {SystemLanguage::ChineseTraditional, 72, "無量數"},
        {SystemLanguage::ChineseSimplified, 5, "万"},
        {SystemLanguage::ChineseSimplified, 9, "亿"},
        {SystemLanguage::ChineseSimplified, 72, "无量数"},
        {SystemLanguage::Chinese, 9, "亿"},
    };
    for (const Case& c : cases) {
        Use(c.language);
        EXPECT_EQ(BigNumberUtility::Postfix(c.digitCount), c.expected)
            << engine::SystemLanguageName(c.language) << " " << c.digitCount;
    }
}

TEST_F(Notation, TablesCoverSeventyTwoOrSixtyNineDigits) {
    // The lowest block needs no word, so a table has one entry fewer than the blocks it covers: 72
    // / 4 - 1 = 17 and 69 / 3 - 1 = 22.
    const std::pair<SystemLanguage, std::size_t> sizes[] = {
        {SystemLanguage::Korean, 17},
        {SystemLanguage::Japanese, 17},
        {SystemLanguage::ChineseTraditional, 17},
        {SystemLanguage::ChineseSimplified, 17},
        {SystemLanguage::Chinese, 17},
        {SystemLanguage::English, 22},
    };
    for (const auto& [language, size] : sizes) {
        Use(language);
        EXPECT_EQ(BigNumberUtility::postfixes().size(), size)
            << engine::SystemLanguageName(language);
    }
}

TEST_F(Notation, KoreanSplitStyle) {
    Use(SystemLanguage::Korean);
    struct Case {
        const char* number;
        int minDigitCount;
        const char* format;
        int blockCount;
        const char* expected;
    };
    // Digits are cut into fours from the right, so 123456789 is 1, 2345, 6789. Blocks lose their
    // leading zeros, and a zero block vanishes with its word: 1, 0000, 0005 reads 1억5. Digits
    // beyond blockCount are dropped, not rounded.
    const Case cases[] = {
        {"123456789", 5, "#,##0", 3, "1억2345만6789"},
        {"123456789", 5, "#,##0", 2, "1억2345만"},
        {"100000005", 5, "#,##0", 3, "1억5"},
        {"100120000", 5, "#,##0", 3, "1억12만"},
        {"12345678", 5, "#,##0", 1, "1234만"},
        {"10000000000", 5, "#,##0", 3, "100억"},
        {"1234567890123456", 5, "#,##0", 4, "1234조5678억9012만3456"},
        {"1000000000000", 5, "#,##0", 3, "1조"},
        {"123456789", 6, "+#,##0", 1, "1억"},  // the format plays no part in split style
        {"123456789", 5, "#,##0", 0, ""},
        // Below minDigitCount: the leading-blocks form in the given format.
        {"1234", 5, "#,##0", 3, "1,234"},
        {"0", 5, "#,##0", 3, "0"},
        {"12345", 6, "+#,##0", 2, "+12,345"},
        {"-123456789", 5, "#,##0", 3, "-1억2345만6789"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Evaluate(c.number, c.minDigitCount, c.format, c.blockCount), c.expected)
            << c.number << " count " << c.blockCount;
}

TEST_F(Notation, OtherEastAsianTables) {
    Use(SystemLanguage::Japanese);
    EXPECT_EQ(Evaluate("123456789", 5, "#,##0", 3), "1億2345万6789");
    Use(SystemLanguage::ChineseTraditional);
    EXPECT_EQ(Evaluate("123456789", 5, "#,##0", 3), "1億2345萬6789");
    Use(SystemLanguage::ChineseSimplified);
    EXPECT_EQ(Evaluate("123456789", 5, "#,##0", 3), "1亿2345万6789");
}

TEST_F(Notation, WesternStyle) {
    Use(SystemLanguage::English);
    struct Case {
        const char* number;
        int minDigitCount;
        const char* format;
        int blockCount;
        const char* expected;
    };
    // Only full blocks are counted when deciding whether to shorten. 12345678901 has 11 / 3 = 3 of
    // them, so a count of 3 leaves it whole, while the 12 digits of 123456789012 make 4 and get
    // cut to nine digits and K. The cut truncates: 999999 becomes 999K. The given format applies
    // to uncut numbers only, which is why the plus sign is missing from 123,456M.
    const Case cases[] = {
        {"1234567", 4, "#,##0", 1, "1M"},
        {"123456789012", 4, "#,##0", 3, "123,456,789K"},
        {"12345678901", 4, "#,##0", 3, "12,345,678,901"},
        {"1234", 4, "#,##0", 3, "1,234"},
        {"1234567890123", 4, "#,##0", 3, "1,234,567M"},
        {"999999", 6, "#,##0", 1, "999K"},
        {"1234567", 7, "#,##0", 2, "1,234,567"},
        {"12345678", 6, "+#,##0", 2, "+12,345,678"},
        {"123456789012", 6, "+#,##0", 2, "123,456M"},
        {"12345", 6, "+#,##0", 2, "+12,345"},
        // blockCount 0 keeps one block, and names the unit of that block.
        {"1234567", 4, "#,##0", 0, "1M"},
        {"-1234567", 4, "#,##0", 1, "-1M"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Evaluate(c.number, c.minDigitCount, c.format, c.blockCount), c.expected)
            << c.number << " count " << c.blockCount;
}

TEST_F(Notation, BeyondTheKoreanTableTheFirstBlockHasNoUnitAndWarns) {
    Use(SystemLanguage::Korean);
    // One digit and eighteen groups of four. The leading 1 gets no word, so it runs straight into
    // the next block and the result begins with 12345.
    std::string number = "1";
    for (int i = 0; i < 18; ++i)
        number += "2345";
    ASSERT_EQ(number.size(), 73u);

    WarningCapture capture;
    // 19 blocks: the first stands for 76 digits, past the 72 the table covers.
    EXPECT_EQ(Evaluate(number.c_str(), 5, "#,##0", 3), "12345무량대수2345불가사의");
    // Exactly one warning: the two blocks after the first stand for 72 and 68 digits, which the
    // table still covers.
    EXPECT_EQ(capture.lines, std::vector<std::string>{"값이 너무 큽니다. (digitCount: 76"});
}

TEST_F(Notation, BeyondTheEnglishTableWarns) {
    Use(SystemLanguage::English);
    // 70 % 3 leaves one leading digit to show, and its word would be the 23rd in a table of 22.
    const std::string number = "1" + std::string(69, '0');  // 70 digits
    WarningCapture capture;
    EXPECT_EQ(Evaluate(number.c_str(), 4, "#,##0", 1), "1");
    EXPECT_EQ(capture.lines, std::vector<std::string>{"값이 너무 큽니다. (digitCount: 70"});
}

TEST_F(Notation, WarningsStayQuietWithTheLogOff) {
    Use(SystemLanguage::Korean);
    std::vector<std::string> lines;
    // Installed by hand because WarningCapture would switch the log on. It takes messages of any
    // level, so the final check covers more than warnings.
    engine::Log::SetSink(
        [](engine::LogLevel, std::string_view m, void* user) {
            static_cast<std::vector<std::string>*>(user)->emplace_back(m);
        },
        &lines);
    const bool wasOn = CUtility::Debug::showLog();
    CUtility::Debug::SetShowLog(false);
    // The empty result is the same as with the log on; only the message depends on the switch.
    EXPECT_EQ(BigNumberUtility::Postfix(80), "");
    engine::Log::SetSink(nullptr, nullptr);
    CUtility::Debug::SetShowLog(wasOn);
    EXPECT_TRUE(lines.empty());
}

TEST_F(Notation, TableIsKeptUntilReset) {
    Use(SystemLanguage::Korean);
    EXPECT_EQ(BigNumberUtility::Postfix(5), "만");
    {
        // The language changes, the table built for Korean stays.
        engine::SystemLanguageOverride english(SystemLanguage::English);
        EXPECT_EQ(BigNumberUtility::postfixes().front(), "만");
        // From here the table is English and outlives the inner override; TearDown drops it.
        BigNumberUtility::ResetPostfixes();
        EXPECT_EQ(BigNumberUtility::Postfix(5), "K");
    }
}

// The notation written step by step as the rules read, with every number through the general
// format engine (FormatDecimal) and the blocks through GetDividedValue: the model the direct
// writers of Evaluate and of the leading-blocks form must match byte for byte.
std::string ModelFormat(bool negative, std::string_view digits, std::string_view format) {
    return CUtility::FormatDecimal({negative, std::string(digits), ""}, format);
}

// Keeps the leading blocks of a number and names no unit. A number that is not cut goes through
// the given format whole, sign included.
std::string ModelLeadingBlocks(const std::string& text, std::string_view format, int blockUnit,
                               int blockCount) {
    const bool negative = text.front() == '-';
    const std::string_view digits = std::string_view(text).substr(negative ? 1 : 0);
    const int n = static_cast<int>(digits.size());
    // A count of zero or less still keeps one block.
    const int keep = std::max(1, blockCount);
    // A partial head is not counted here: 13 digits in threes make 4 blocks. Unit 0 makes none, so
    // the return below is taken and the remainder by blockUnit is never computed with zero.
    const int blocks = blockUnit == 0 ? 0 : n / blockUnit;
    if (keep >= blocks) return ModelFormat(negative, digits, format);
    const int head = n % blockUnit;
    // When cutting, a partial head does count as one of the kept blocks. Keeping 3 of 13 digits in
    // threes takes 1 + 3 × 2 = 7 digits; with 12 digits there is no head and it takes 9.
    const int take = head > 0 ? head + blockUnit * (keep - 1) : blockUnit * keep;
    // A cut number ignores the given format, and its minus is added by hand, so "+#,##0" shows no
    // plus here.
    return (negative ? "-" : "") +
           ModelFormat(false, digits.substr(0, static_cast<std::size_t>(take)), "#,##0");
}

// Three outcomes: below minDigitCount, leading blocks without a word; in Western style, leading
// blocks with one word; in split style, a word for each block written.
std::string ModelEvaluate(const ReactiveBigInteger& amount, int minDigitCount,
                          std::string_view format, int blockUnit, int blockCount, bool split) {
    const std::string& text = amount.text();
    if (amount.digitCount() < minDigitCount)
        return ModelLeadingBlocks(text, format, blockUnit, blockCount);
    const bool negative = text.front() == '-';
    const int n = static_cast<int>(text.size()) - (negative ? 1 : 0);
    if (!split) {
        std::string out = ModelLeadingBlocks(text, format, blockUnit, blockCount);
        const int keep = std::max(1, blockCount);
        // Repeats the test by which ModelLeadingBlocks decides to cut, and the two must agree, or
        // an uncut number would gain a word. The word is that of the last block kept: 12 digits
        // with 3 blocks kept give 12 - 3 × 2 = 6, so K.
        if (keep < (blockUnit == 0 ? 0 : n / blockUnit))
            out += BigNumberUtility::Postfix(n - blockUnit * (keep - 1));
        return out;
    }
    // Unlike the leading-blocks form, split style writes nothing at all for such a count, not even
    // the minus.
    if (blockCount <= 0) return {};
    const std::vector<std::int16_t> blocks = amount.GetDividedValue(blockUnit);
    std::string out = negative ? "-" : "";
    // Rounded up to whole blocks: 9 digits in fours start at 12, then 8, then 4. Postfix gives the
    // same word for 9 and 12, so this changes no text, but it is why a 73-digit number warns with
    // 76.
    int d = static_cast<int>(blocks.size()) * blockUnit;
    // Zero blocks use up the count too: 100000005 with a count of 2 gives only 1억.
    for (std::size_t i = 0; i < blocks.size() && static_cast<int>(i) < blockCount; ++i) {
        const std::string block = ModelFormat(false, std::to_string(blocks[i]), "#");
        // Asking for the word only when the block is written also means that a zero block past the
        // table causes no warning.
        if (!block.empty()) out += block + std::string(BigNumberUtility::Postfix(d));
        // Lowered for skipped blocks as well; otherwise each block after a zero one would get too
        // large a unit.
        d -= blockUnit;
    }
    return out;
}

// Random amounts of 1 to 80 digits, a third of the digits zero so that whole blocks are zero.
std::vector<std::string> RandomAmounts(std::mt19937& random, int count) {
    std::uniform_int_distribution<int> length(1, 80);
    std::uniform_int_distribution<int> digit(0, 14);
    std::vector<std::string> amounts;
    for (int n = 0; n < count; ++n) {
        // The first 80 amounts have lengths 1 to 80 in turn, so each length occurs whatever the
        // seed, provided count is at least 80. Later lengths are random.
        const int size = n < 80 ? n + 1 : length(random);
        std::string text = n % 2 ? "-" : "";
        // The first digit is 1 to 9. The model reads this text directly, so a leading zero would
        // shift its blocks against those of the parsed number.
        text.push_back(static_cast<char>('1' + digit(random) % 9));
        for (int i = 1; i < size; ++i) {
            const int d = digit(random);
            // Draws 0 to 4 are the extra zeros; 5 to 14 cover the ten digits once each.
            text.push_back(static_cast<char>(d < 5 ? '0' : '0' + d % 10));
        }
        amounts.push_back(text);
    }
    // Added by hand, since the rule for the first digit cannot produce it.
    amounts.push_back("0");
    return amounts;
}

TEST_F(Notation, EvaluateMatchesTheStepByStepModelOverRandomAmounts) {
    // A fixed seed repeats the same amounts on the next run, so a reported failure can be
    // reproduced.
    std::mt19937 random(7321);
    const std::vector<std::string> amounts = RandomAmounts(random, 300);
    const std::string_view formats[] = {"#,##0", "+#,##0", "0", "#"};
    for (const SystemLanguage language :
         {SystemLanguage::Korean, SystemLanguage::English, SystemLanguage::Japanese}) {
        Use(language);
        for (const std::string& number : amounts) {
            const ReactiveBigInteger amount(number);
            // Style and unit are crossed freely, including pairs that no language in these tests
            // uses, such as split blocks of three. The words still come from the current
            // language's table.
            for (const bool split : {true, false})
                for (const int blockUnit : {3, 4})
                    for (const int blockCount : {-1, 0, 1, 2, 3, 4, 6})
                        for (const int minDigitCount : {blockUnit + 1, 6, 7})
                            for (const std::string_view format : formats) {
                                // Unit words beyond the tables warn: the same warnings, once each.
                                WarningCapture fast;
                                const std::string got = BigNumberUtility::Evaluate(
                                    amount, minDigitCount, format, blockUnit, blockCount, split);
                                // Copied and cleared because the model below logs to the same
                                // sink; what remains afterwards is the model's own list.
                                const std::vector<std::string> fastLines = fast.lines;
                                fast.lines.clear();
                                // ASSERT rather than EXPECT: one wrong rule would otherwise fail
                                // in a flood of combinations.
                                ASSERT_EQ(got, ModelEvaluate(amount, minDigitCount, format,
                                                             blockUnit, blockCount, split))
                                    << engine::SystemLanguageName(language) << " " << number
                                    << " split " << split << " unit " << blockUnit << " count "
                                    << blockCount << " min " << minDigitCount << " " << format;
                                // Compares order and number as well as text, so a writer that asks
                                // twice for a missing word fails here.
                                ASSERT_EQ(fastLines, fast.lines) << number;
                            }
        }
    }
}

// Needs no Notation fixture: this form writes no unit words, so neither the language nor the table
// plays a part.
TEST(LeadingBlocks, MatchesTheStepByStepModelOverRandomAmounts) {
    std::mt19937 random(1187);
    for (const std::string& number : RandomAmounts(random, 300)) {
        const ReactiveBigInteger amount(number);
        for (const int blockUnit : {0, 1, 2, 3, 4})
            for (const int blockCount : {-1, 0, 1, 2, 3, 4, 6})
                for (const std::string_view format : {"#,##0", "+#,##0", "0", "#"}) {
                    // Unit 0 is among the inputs and stands for no grouping: the number is then
                    // written whole whatever the count.
                    const std::string expected =
                        ModelLeadingBlocks(number, format, blockUnit, blockCount);
                    ASSERT_EQ(amount.ToString(format, blockUnit, blockCount), expected)
                        << number << " unit " << blockUnit << " count " << blockCount << " "
                        << format;
                    // A plain big integer writes zero and negatives whole in `format`.
                    if (number.front() != '-' && number != "0") {
                        ASSERT_EQ(
                            BigIntegerEx::ToString(amount.value(), format, blockUnit, blockCount),
                            expected)
                            << number;
                    }
                }
    }
}

}  // namespace
