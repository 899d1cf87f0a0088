/*
 * Checks the text parsers that cut lines into fields, either at delimiters or by fixed column
 * widths. Both share the line reading underneath: line counting, skipping of blank and comment
 * lines, trimming, and ownership of the source. The cutting rules are held in tables of cases,
 * each with its options and either the expected fields or the expected error. Reading yields an
 * empty result at the end of the text and throws on a malformed line, so the tests check for a
 * result before they look into it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "framework/text/DelimitedFieldParser.h"
#include "framework/text/FixedWidthFieldParser.h"
#include "framework/text/MalformedLineException.h"

using CUtility::DelimitedFieldParser;
using CUtility::FixedWidthFieldParser;
using CUtility::MalformedLineException;
using CUtility::StructuredTextParser;
using Fields = std::vector<std::string>;

namespace {

// One line with its options and its outcome. When error is set, expected is left empty and is not
// looked at.
struct DelimitedCase {
    // Also becomes the name of the generated test, so it must stay unique even after its
    // punctuation is replaced.
    const char* name;
    const char* line;
    bool quotes;
    bool squeeze;
    Fields expected;
    const char* error;  // reason of the MalformedLineException, or nullptr
};

// Every cell of the state table is reached by at least one case.
const DelimitedCase kDelimitedCases[] = {
    // InDelimiter
    {"empty line is one empty field", "", false, false, {""}, nullptr},
    {"leading delimiter adds an empty field", ",a", false, false, {"", "a"}, nullptr},
    {"squeeze drops leading delimiters", ",,a", false, true, {"a"}, nullptr},
    {"quote opens quoted text", "\"a\"", true, false, {"a"}, nullptr},
    {"trailing delimiter gives an empty last field", "a,", false, false, {"a", ""}, nullptr},
    // InTextData
    {"empty field between delimiters", "a,,b", false, false, {"a", "", "b"}, nullptr},
    {"squeeze merges delimiter runs", "a,,b", false, true, {"a", "b"}, nullptr},
    {"quote inside text is an error with quoting", "ab\"c", true, false, {}, "Unexpected quote."},
    {"quote is a plain character without quoting", "ab\"c", false, false, {"ab\"c"}, nullptr},
    {"text runs to the end of the line", "abc", false, false, {"abc"}, nullptr},
    // InQuotedText
    {"delimiter inside quotes is text", "\"x,y\",z", true, false, {"x,y", "z"}, nullptr},
    {"line ending inside quotes", "\"abc", true, false, {}, "Closing quote was expected."},
    // InClosingQuotes
    {"quoted fields back to back", "\"a\"\"b\"", true, false, {"a", "b"}, nullptr},
    {"text right after closing quote", "\"a\"b", true, false, {}, "Expected delimiter not found."},
    {"closing quote at end of line", "x,\"a\"", true, false, {"x", "a"}, nullptr},
    {"empty quoted field", "\"\",b", true, false, {"", "b"}, nullptr},
};

class DelimitedStateTable : public testing::TestWithParam<DelimitedCase> {};

}  // namespace

TEST_P(DelimitedStateTable, CutsLineOrRaises) {
    const DelimitedCase& c = GetParam();
    DelimitedFieldParser parser(StructuredTextParser::FromText,
                                std::string("first\n") + c.line + "\n");
    parser.SetHasFieldsEnclosedInQuotes(c.quotes);
    parser.SetSqueezeDelimiters(c.squeeze);
    ASSERT_TRUE(parser.ReadFields());  // line 1, so that the error below reports line 2
    if (c.error) {
        try {
            parser.ReadFields();
            // Reached only when nothing was thrown; it ends the test with a failure that names the
            // missing error.
            FAIL() << "expected " << c.error;
        } catch (const MalformedLineException& e) {
            EXPECT_EQ(e.reason(), c.error);
            EXPECT_EQ(e.LineNumber(), 2);
        }
    } else {
        auto fields = parser.ReadFields();
        // Stops here if no line was read, because the next check dereferences the result.
        ASSERT_TRUE(fields);
        EXPECT_EQ(fields->ToArray(), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DelimitedStateTable, testing::ValuesIn(kDelimitedCases),
                         [](const testing::TestParamInfo<DelimitedCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "empty line is one empty field" becomes
                             // "empty_line_is_one_empty_field". The cast matters because isalnum
                             // is undefined for negative char values.
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name.push_back(std::isalnum(static_cast<unsigned char>(*p)) ? *p
                                                                                             : '_');
                             return name;
                         });

TEST(DelimitedFieldParser, ReadingGoesOnAfterMalformedLine) {
    DelimitedFieldParser parser(StructuredTextParser::FromText, "\"open\nnext,line\n");
    parser.SetHasFieldsEnclosedInQuotes(true);
    // The malformed line is used up by the failed read; otherwise the next call would meet the
    // same open quote again.
    EXPECT_THROW(parser.ReadFields(), MalformedLineException);
    auto fields = parser.ReadFields();
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->ToArray(), (Fields{"next", "line"}));
    // The number is that of the line just read. Once the text has run out it turns to -1.
    EXPECT_EQ(parser.LineNumber(), 2);
    EXPECT_FALSE(parser.ReadFields());
    EXPECT_EQ(parser.LineNumber(), -1);
}

TEST(DelimitedFieldParser, MultiByteAndNulDelimiters) {
    {
        DelimitedFieldParser parser(StructuredTextParser::FromText, "가、나、다");
        // This delimiter takes three bytes in UTF-8, so the line has to be cut by whole
        // characters, not by bytes.
        parser.SetDelimiters({U'、'});
        EXPECT_EQ(parser.ReadFields()->ToArray(), (Fields{"가", "나", "다"}));
    }
    {
        // The loader's "no delimiter" list holds the NUL character: a line is one field.
        DelimitedFieldParser parser(StructuredTextParser::FromText, "a,b;c");
        parser.SetDelimiters({U'\0'});
        EXPECT_EQ(parser.ReadFields()->ToArray(), (Fields{"a,b;c"}));
    }
}

TEST(DelimitedFieldParser, RefusesLineBreakDelimitersAndKeepsCopies) {
    DelimitedFieldParser parser(StructuredTextParser::FromText, "");
    // One line break in the list refuses the whole list, including the valid comma beside it.
    EXPECT_THROW(parser.SetDelimiters({U',', U'\n'}), std::invalid_argument);
    EXPECT_THROW(parser.SetDelimiters({U'\r'}), std::invalid_argument);
    EXPECT_EQ(parser.GetDelimiters(), std::vector<char32_t>{U','});  // unchanged after refusal
    std::vector<char32_t> mine{U';'};
    parser.SetDelimiters(mine);
    // Changing the caller's vector after the call must not reach the parser, which holds its own
    // copy.
    mine.push_back(U'|');
    EXPECT_EQ(parser.GetDelimiters(), std::vector<char32_t>{U';'});
}

TEST(StructuredTextParser, BlankCommentAndTrimmedLines) {
    const std::string text =
        "\xEF\xBB\xBF  a , b  \r\n\r\n   \n# note\n  # indented note\nc,d\rlast";
    DelimitedFieldParser parser(StructuredTextParser::FromText, text);
    parser.SetIgnoreBlankLines(true);
    parser.SetTrimWhiteSpace(true);
    // The token is also recognised behind leading spaces, as on the indented note.
    const std::string tokens[] = {"#"};
    parser.SetCommentTokens(tokens);

    auto first = parser.ReadFields();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->ToArray(), (Fields{"a", "b"}));  // BOM dropped, fields trimmed
    EXPECT_EQ(parser.LineNumber(), 1);
    auto second = parser.ReadFields();
    // One call passes over four lines, two blank and two comments, before it returns a record.
    EXPECT_EQ(second->ToArray(), (Fields{"c", "d"}));
    EXPECT_EQ(parser.LineNumber(), 6);     // skipped lines still count
    EXPECT_EQ(parser.ReadLine(), "last");  // a lone CR ends a line too
    EXPECT_TRUE(parser.EndOfFile());
    EXPECT_FALSE(parser.ReadLine());
    EXPECT_EQ(parser.LineNumber(), -1);
}

TEST(StructuredTextParser, BlankLinesKeptUnlessIgnored) {
    DelimitedFieldParser parser(StructuredTextParser::FromText, "a\n\nb\n");
    EXPECT_EQ(parser.ReadLine(), "a");
    // An empty line comes back as an empty string, which is a result and differs from the missing
    // result at the end of the text.
    EXPECT_EQ(parser.ReadLine(), "");
    EXPECT_EQ(parser.ReadLine(), "b");
    EXPECT_FALSE(parser.ReadLine());  // no phantom line after the final line feed
}

TEST(StructuredTextParser, RefusesEmptyCommentToken) {
    DelimitedFieldParser parser(StructuredTextParser::FromText, "a");
    // Every line begins with the empty string, so such a token would turn all lines into comments.
    // The valid token in front of it is not kept either.
    const std::string tokens[] = {"//", ""};
    EXPECT_THROW(parser.SetCommentTokens(tokens), std::invalid_argument);
    EXPECT_TRUE(parser.GetCommentTokens().empty());
}

TEST(StructuredTextParser, SourcesAndOwnership) {
    // A missing file is a file-not-found error.
    EXPECT_THROW(DelimitedFieldParser(std::filesystem::path("/nonexistent/idlemart/table.csv")),
                 std::filesystem::filesystem_error);

    // A reader handed in stays the caller's and stays usable after the parser closes.
    std::istringstream reader("a,b\nrest");
    {
        // The parser takes the caller's stream by reference and so does not own it.
        DelimitedFieldParser parser(reader);
        EXPECT_FALSE(parser.ownsReader());
        EXPECT_EQ(parser.ReadFields()->Count(), 2u);
        parser.Dispose();
        parser.Dispose();  // twice does nothing
        EXPECT_TRUE(parser.isDisposed());
        EXPECT_EQ(parser.LineNumber(), -1);
        // Reading after Dispose gives no result rather than an error, although the stream still
        // holds text.
        EXPECT_FALSE(parser.ReadFields());
    }
    std::string rest;
    // The second line is still there, so the parser took no more from the stream than the one line
    // it returned.
    std::getline(reader, rest);
    EXPECT_EQ(rest, "rest");

    // A stream handed over is owned.
    DelimitedFieldParser owning(std::make_unique<std::istringstream>("x"));
    EXPECT_TRUE(owning.ownsReader());
    EXPECT_EQ(owning.Peek(), 'x');
    // Peek left the character in place, so it is still part of the remaining text.
    EXPECT_EQ(owning.ReadToEnd(), "x");
    EXPECT_TRUE(owning.EndOfFile());
}

TEST(StructuredTextParser, SkipLines) {
    DelimitedFieldParser parser(StructuredTextParser::FromText, "1\n2\n3\n4");
    parser.SkipLines(2);
    EXPECT_EQ(parser.ReadLine(), "3");
    // Uses up the 4, the last line, which has no line break after it; nothing is left to read.
    parser.SkipLine();
    EXPECT_FALSE(parser.ReadLine());
}

namespace {

// One line with its column widths, and either the expected fields or the shorter-line error.
struct FixedCase {
    const char* line;
    // Counted in characters. A last width of 0 or less takes whatever remains of the line.
    std::vector<int> widths;
    Fields expected;
    bool shorter;  // raises the shorter-line error
};

// Widths 2 and 3 need five characters: "abcde" gives "ab" and "cde", while "abcd" has only four
// and is refused. With 2 and 0 the same "abcd" passes, as the last column takes the remaining
// "cd".
const FixedCase kFixedCases[] = {
    {"abcde", {2, 3}, {"ab", "cde"}, false},
    {"abcd", {2, 3}, {}, true},
    {"abcd", {2, 0}, {"ab", "cd"}, false},
    {"ab", {2, -1}, {"ab", ""}, false},             // rest of a used-up line is empty
    {"abcdef", {2, 2}, {"ab", "cd"}, false},        // extra characters are ignored
    {"가나다라", {1, 3}, {"가", "나다라"}, false},  // widths count characters, not bytes
    {"  ab", {2, 2}, {"  ", "ab"}, false},          // columns do not shift
};

}  // namespace

TEST(FixedWidthFieldParser, CutsByWidths) {
    for (const FixedCase& c : kFixedCases) {
        // Adds the line to each failure message, since all cases share one loop.
        SCOPED_TRACE(c.line);
        FixedWidthFieldParser parser(StructuredTextParser::FromText, c.line);
        parser.SetFieldWidths(c.widths);
        if (c.shorter) {
            try {
                parser.ReadFields();
                FAIL() << "expected the shorter-line error";
            } catch (const MalformedLineException& e) {
                EXPECT_EQ(e.reason(), "The current line was shorter than expected.");
                EXPECT_EQ(e.LineNumber(), 1);
            }
        } else {
            auto fields = parser.ReadFields();
            // Ends the whole test when no result came back, because the next line dereferences it.
            ASSERT_TRUE(fields);
            EXPECT_EQ(fields->ToArray(), c.expected);
        }
    }
}

TEST(FixedWidthFieldParser, TrimsFieldsAfterCutting) {
    FixedWidthFieldParser parser(StructuredTextParser::FromText, " a  b ");
    // The first three characters give " a " and the rest gives " b "; trimming then leaves "a" and
    // "b".
    parser.SetFieldWidths({3, 0});
    parser.SetTrimWhiteSpace(true);
    EXPECT_EQ(parser.ReadFields()->ToArray(), (Fields{"a", "b"}));
}

TEST(FixedWidthFieldParser, RefusesEmptyWidths) {
    FixedWidthFieldParser parser(StructuredTextParser::FromText, "abc");
    try {
        // The explicit vector type makes this an empty list of widths, the input to be refused.
        parser.SetFieldWidths(std::vector<int>{});
        FAIL();
    } catch (const std::invalid_argument& e) {
        // The wording is checked too, so changing the message in the parser breaks this test.
        EXPECT_STREQ(e.what(), "fieldWidths cannot be empty.");
    }
}
