// Data tables and language files cut by the delimited-field parser, with every typed getter
// applied to every field.
//   input: [flags byte] [delimiter-set byte] text
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/text/DelimitedFieldParser.h"
#include "framework/text/MalformedLineException.h"
#include "framework/text/TextFields.h"
#include "fuzz/FuzzTarget.h"

namespace {

// Bit i of the input's second byte selects entry i, so 0x05 picks the comma and '|'. Reordering
// the list changes what existing corpus files test.
constexpr std::array<char32_t, 6> kDelimiters = {U',', U'\t', U'|', U'、', U';', U' '};

// Each getter has its own try block, so a field that is no boolean is still tried as every other
// type. Only TextFieldFormatError is expected; any other exception escapes and counts as a crash.
void ReadEveryType(const CUtility::TextFields& fields) {
    for (std::size_t i = 0; i < fields.Count(); ++i) {
        try {
            fields.GetBoolean(i);
        } catch (const CUtility::TextFieldFormatError&) {
        }
        try {
            fields.GetByte(i);
        } catch (const CUtility::TextFieldFormatError&) {
        }
        try {
            fields.GetChar(i);
        } catch (const CUtility::TextFieldFormatError&) {
        }
        try {
            fields.GetDateTime(i);
        } catch (const CUtility::TextFieldFormatError&) {
        }
        try {
            fields.GetDecimal(i);
        } catch (const CUtility::TextFieldFormatError&) {
        }
        try {
            fields.GetDouble(i);
        } catch (const CUtility::TextFieldFormatError&) {
        }
        try {
            fields.GetInt16(i);
        } catch (const CUtility::TextFieldFormatError&) {
        }
        try {
            fields.GetInt32(i);
        } catch (const CUtility::TextFieldFormatError&) {
        }
        try {
            fields.GetInt64(i);
        } catch (const CUtility::TextFieldFormatError&) {
        }
        try {
            fields.GetSingle(i);
        } catch (const CUtility::TextFieldFormatError&) {
        }
    }
    // Outside any try block: joining the fields has no accepted failure.
    fields.ToString();
}

// Fields without quote or line-break characters come back unchanged through a line that quotes
// each of them: the parser's inverse, which the data tools rely on.
void CheckQuotedRoundTrip(const CUtility::TextFields& fields) {
    if (fields.Count() == 0) return;
    std::string line;
    for (std::size_t i = 0; i < fields.Count(); ++i) {
        // One such field skips the check for the whole record, because a bare quote or line break
        // inside the quotes would change how the line is cut.
        if (fields[i].find_first_of("\"\r\n") != std::string::npos) return;
        if (i > 0) line += ',';
        // Quotes keep separators inside a field: the fields a and b,c become "a","b,c" and must
        // read back as two.
        line += '"' + fields[i] + '"';
    }
    // No delimiters are set here, so the check relies on the parser splitting at commas by
    // default.
    CUtility::DelimitedFieldParser parser(CUtility::DelimitedFieldParser::FromText, line);
    parser.SetHasFieldsEnclosedInQuotes(true);
    const std::optional<CUtility::TextFields> again = parser.ReadFields();
    // Even a single empty field, written as "", must come back as a record and not as the end of
    // the text.
    FUZZ_CHECK(again && again->ToArray() == fields.ToArray());
}

}  // namespace

IDLEMART_FUZZ_TARGET(delimited_fields) {
    // Both option bytes must be present; the text after them may be empty.
    if (size < 2) return 0;
    const std::uint8_t flags = data[0];
    std::vector<char32_t> delimiters;
    for (std::size_t i = 0; i < kDelimiters.size(); ++i) {
        // The top two bits of this byte select nothing, and a byte without selecting bits passes
        // an empty delimiter set to the parser.
        if (data[1] & (1u << i)) delimiters.push_back(kDelimiters[i]);
    }
    const std::string_view text = idlemart::fuzz::AsText(data + 2, size - 2);

    CUtility::DelimitedFieldParser parser(CUtility::DelimitedFieldParser::FromText,
                                          std::string(text));
    parser.SetDelimiters(delimiters);
    // Each option takes one bit of the first byte, so they combine freely: 0x05 turns on quoted
    // fields and trimming and leaves the rest off.
    parser.SetHasFieldsEnclosedInQuotes(flags & 1);
    parser.SetSqueezeDelimiters(flags & 2);
    parser.SetTrimWhiteSpace(flags & 4);
    parser.SetIgnoreBlankLines(flags & 8);
    if (flags & 16) {
        const std::string comment[] = {"//"};
        parser.SetCommentTokens(comment);
    }

    // Every call consumes a line, so the text's length bounds the loop.
    for (std::size_t lines = 0; lines <= text.size() + 1; ++lines) {
        // The try block sits inside the loop, so a malformed line is dropped and reading goes on
        // with the next one. The bound allows size + 2 calls: three line breaks make at most four
        // lines, and a fifth call reports the end.
        try {
            const std::optional<CUtility::TextFields> fields = parser.ReadFields();
            if (!fields) return 0;
            FUZZ_CHECK(parser.LineNumber() >= 1);
            ReadEveryType(*fields);
            CheckQuotedRoundTrip(*fields);
        } catch (const CUtility::MalformedLineException&) {
        }
    }
    // Reached only when the loop runs out without ReadFields reporting the end, so a parser that
    // stops advancing is reported as a failure instead of hanging.
    idlemart::fuzz::CheckFailed("the parser read more lines than the text holds", __FILE__,
                                __LINE__);
}
