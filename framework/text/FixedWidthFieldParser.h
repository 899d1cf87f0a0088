#pragma once
// Fields of fixed widths, counted in characters. A positive width takes exactly that many
// characters (a shorter line is malformed); a width of 0 or less takes the rest of the line, or
// the empty text when the line has already been used up. The line is cut before any trimming,
// so white space never shifts the columns; with TrimWhiteSpace each field is trimmed after.

#include <span>
#include <vector>

#include "framework/text/StructuredTextParser.h"

namespace CUtility {

class FixedWidthFieldParser : public StructuredTextParser {
public:
    using StructuredTextParser::StructuredTextParser;

    // Refuses an empty list ("fieldWidths cannot be empty.").
    void SetFieldWidths(std::span<const int> widths);
    void SetFieldWidths(std::initializer_list<int> widths) {
        SetFieldWidths(std::span<const int>(widths.begin(), widths.size()));
    }
    std::vector<int> GetFieldWidths() const { return _fieldWidths; }

protected:
    std::vector<std::string> parseLine(std::string_view line) override;
    bool trimLineBeforeParsing() const override { return false; }

private:
    std::vector<int> _fieldWidths;
};

}  // namespace CUtility
