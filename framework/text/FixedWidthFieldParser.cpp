/*
 * Cuts a line into columns by walking the list of widths, with pos carrying the byte offset from
 * one field to the next. Widths {2, 3, 0} cut "ab123xy" into ab, 123 and xy.
 */
#include "framework/text/FixedWidthFieldParser.h"

#include <stdexcept>

#include "framework/text/Utf8.h"

namespace CUtility {

void FixedWidthFieldParser::SetFieldWidths(std::span<const int> widths) {
    if (widths.empty()) throw std::invalid_argument("fieldWidths cannot be empty.");
    _fieldWidths.assign(widths.begin(), widths.end());
}

std::vector<std::string> FixedWidthFieldParser::parseLine(std::string_view line) {
    if (_fieldWidths.empty()) throwMalformed("No field widths are set.");
    std::vector<std::string> fields;
    fields.reserve(_fieldWidths.size());
    std::size_t pos = 0;  // byte offset of the next field
    for (const int width : _fieldWidths) {
        if (width <= 0) {
            // Takes the rest without its line end. pos then stands at the end of the line, so a
            // later positive width fails as too short.
            std::string_view rest = pos < line.size() ? line.substr(pos) : std::string_view();
            while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n'))
                rest.remove_suffix(1);
            fields.emplace_back(rest);
            pos = line.size();
            continue;
        }
        const std::size_t start = pos;
        for (int i = 0; i < width; ++i) {
            if (pos >= line.size()) throwMalformed("The current line was shorter than expected.");
            char32_t c;
            // Steps by whole characters, so a multi-byte character counts as one column.
            pos += Utf8::Decode(line, pos, c);
        }
        fields.emplace_back(line.substr(start, pos - start));
    }
    return fields;
}

}  // namespace CUtility
