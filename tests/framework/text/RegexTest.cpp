#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/text/Regex.h"

using CUtility::Regex;
using CUtility::RegexError;
using CUtility::RegexUnescape;

TEST(Regex, HangulRangesMatchWholeSyllables) {
    const Regex key("{([a-zA-Z0-9가-힣_-]+)}");
    auto m = key.Match("앞 {가격_표시-2} 뒤");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->group(1), "가격_표시-2");
    EXPECT_EQ(m->value(), "{가격_표시-2}");
    // Jamo and CJK ideographs lie outside 가-힣.
    EXPECT_FALSE(key.IsMatch("{ㄱ}"));
    EXPECT_FALSE(key.IsMatch("{漢}"));
    EXPECT_TRUE(key.IsMatch("{0}"));  // a composite-format placeholder reads as a key too
}

TEST(Regex, DotStopsAtCarriageReturn) {
    const Regex line("([a-z]+),(.*)");
    auto m = line.Match("key,text\r\nnext,x");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->group(2), "text");
}

TEST(Regex, MatchesAndReplace) {
    const Regex price("[0-9,]+[\\.]?[0-9]*");
    EXPECT_EQ(price.Replace("₩3,000 (약 $2.50)", "X"), "₩X (약 $X)");
    const Regex number("[0-9]+");
    int sum = 0;
    for (const auto& m : number.Matches("30 + 5 병"))
        sum += std::stoi(std::string(m.value()));
    EXPECT_EQ(sum, 35);
    // Empty matches step over whole characters, never splitting a Hangul syllable.
    const Regex empty("x*");
    EXPECT_EQ(empty.Replace("가나", "-"), "-가-나-");
    EXPECT_TRUE(empty.IsMatch(std::string_view()));  // an empty view without data
}

TEST(Regex, ErrorsAreClear) {
    EXPECT_THROW(Regex("([a-z"), RegexError);
    const Regex any(".");
    try {
        any.IsMatch("ok\xFF");
        FAIL();
    } catch (const RegexError& e) {
        EXPECT_NE(std::string(e.what()).find("at byte 2"), std::string::npos) << e.what();
    }
}

TEST(RegexUnescape, UndoesRegexEscapes) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"Line1\\nLine2", "Line1\nLine2"},
        {"a\\tb\\\\c", "a\tb\\c"},
        {"\\{0\\}", "{0}"},
        {"\\x41\\u00e9\\u3042", "Aé\xE3\x81\x82"},
        {"\\uD83D\\uDE00", "\xF0\x9F\x98\x80"},  // a surrogate pair makes one character
        {"\\101", "A"},
        {"\\cJ", "\n"},
        {"한\\글", "한글"},  // non-word characters (also multi-byte) pass through
    };
    for (const Case& c : cases)
        EXPECT_EQ(RegexUnescape(c.in), c.out) << c.in;
    for (const char* bad : {"end\\", "\\q", "\\x4", "\\uD83D"})
        EXPECT_THROW(RegexUnescape(bad), std::invalid_argument) << bad;
}
