#pragma once
// Fields parted by delimiter characters, optionally enclosed in double quotes.
// A line is cut by a four-state machine; per character the classes are tested in the order
// delimiter, quote (only with HasFieldsEnclosedInQuotes), other:
//
//   state            delimiter              quote                    other         end of line
//   InDelimiter      add (none if squeeze)  -> InQuotedText          append, ->Text  add
//   InTextData       add, new, ->Delim      "Unexpected quote."      append        add
//   InQuotedText     append                 -> InClosingQuotes       append        "Closing quote
//                                                                                   was expected."
//   InClosingQuotes  add, new, ->Delim      add, new, ->InQuotedText "Expected       add
//                                                                     delimiter not found."
//
// Quote characters are never part of a field; two quoted fields may follow each other without
// a delimiter ("a""b" gives a and b). Errors are MalformedLineException with the line number.
// Delimiters are whole characters (code points), so a multi-byte one such as '、' works.

#include <span>
#include <vector>

#include "framework/text/StructuredTextParser.h"

namespace CUtility {

enum class DelimitedFieldParserState {
    InDelimiter = 0,
    InTextData = 1,
    InQuotedText = 2,
    InClosingQuotes = 3,
};

class DelimitedFieldParser : public StructuredTextParser {
public:
    using StructuredTextParser::StructuredTextParser;

    // Refuses a list holding a carriage return or a line feed ("Invalid delimiter.").
    void SetDelimiters(std::span<const char32_t> delimiters);
    void SetDelimiters(std::initializer_list<char32_t> delimiters) {
        SetDelimiters(std::span<const char32_t>(delimiters.begin(), delimiters.size()));
    }
    std::vector<char32_t> GetDelimiters() const { return _delimiters; }

    bool hasFieldsEnclosedInQuotes() const { return _hasFieldsEnclosedInQuotes; }
    void SetHasFieldsEnclosedInQuotes(bool on) { _hasFieldsEnclosedInQuotes = on; }
    bool squeezeDelimiters() const { return _squeezeDelimiters; }
    void SetSqueezeDelimiters(bool on) { _squeezeDelimiters = on; }

    // The state the last parsed line ended in (InDelimiter after an error-free line that ended
    // on a delimiter, and so on); mainly for diagnostics.
    DelimitedFieldParserState state() const { return _state; }

protected:
    std::vector<std::string> parseLine(std::string_view line) override;

private:
    bool isDelimiter(char32_t c) const;

    std::vector<char32_t> _delimiters{U','};
    bool _hasFieldsEnclosedInQuotes = false;
    bool _squeezeDelimiters = false;
    DelimitedFieldParserState _state = DelimitedFieldParserState::InDelimiter;
    std::string _field;
    std::vector<std::string> _fields;
};

}  // namespace CUtility
