/*
 * Cuts one line into fields in a single pass, one decoded character at a time. The text of the
 * current field gathers in _field, finished fields go to _fields, and _state decides what the next
 * character means. All three are members that are reset at the start of a line, so an object can
 * parse only one line at a time.
 */
#include "framework/text/DelimitedFieldParser.h"

#include <algorithm>
#include <stdexcept>

#include "framework/text/Utf8.h"

namespace CUtility {

// The whole list is checked before anything is stored, so a refused list leaves the earlier
// delimiters in force.
void DelimitedFieldParser::SetDelimiters(std::span<const char32_t> delimiters) {
    for (const char32_t c : delimiters) {
        if (c == U'\r' || c == U'\n') throw std::invalid_argument("Invalid delimiter.");
    }
    _delimiters.assign(delimiters.begin(), delimiters.end());
}

bool DelimitedFieldParser::isDelimiter(char32_t c) const {
    return std::find(_delimiters.begin(), _delimiters.end(), c) != _delimiters.end();
}

std::vector<std::string> DelimitedFieldParser::parseLine(std::string_view line) {
    using State = DelimitedFieldParserState;
    // A malformed line leaves by exception and can leave half a field behind, so the reset happens
    // here and not at the end.
    _field.clear();
    _fields.clear();
    _state = State::InDelimiter;
    const auto add = [&]() { _fields.push_back(_field); };
    const auto startNew = [&]() { _field.clear(); };

    std::size_t pos = 0;
    while (pos < line.size()) {
        char32_t c = 0;
        const std::size_t length = Utf8::Decode(line, pos, c);
        // The original bytes are kept for appending, which avoids encoding the character again.
        const std::string_view bytes = line.substr(pos, length);
        pos += length;
        const bool delimiter = isDelimiter(c);
        const bool quote = !delimiter && _hasFieldsEnclosedInQuotes && c == U'"';
        switch (_state) {
            case State::InDelimiter:
                if (delimiter) {
                    // _field is empty here, so this adds an empty field: "a,,b" gives a, an empty
                    // field and b, or just a and b when squeezing.
                    if (!_squeezeDelimiters) add();
                } else if (quote) {
                    _state = State::InQuotedText;
                } else {
                    _field.append(bytes);
                    _state = State::InTextData;
                }
                break;
            case State::InTextData:
                if (delimiter) {
                    add();
                    startNew();
                    _state = State::InDelimiter;
                } else if (quote) {
                    throwMalformed("Unexpected quote.");
                } else {
                    _field.append(bytes);
                }
                break;
            case State::InQuotedText:
                if (quote) {
                    _state = State::InClosingQuotes;
                } else {
                    _field.append(bytes);  // a delimiter inside quotes is text
                }
                break;
            case State::InClosingQuotes:
                if (delimiter) {
                    add();
                    startNew();
                    _state = State::InDelimiter;
                } else if (quote) {
                    add();
                    startNew();
                    _state = State::InQuotedText;
                } else {
                    throwMalformed("Expected delimiter not found.");
                }
                break;
        }
    }
    switch (_state) {
        case State::InDelimiter:
        case State::InTextData:
            // A line that ends on a delimiter gets a last empty field, also when squeezing: "a,"
            // gives a and an empty field. An empty line gives one empty field.
            add();
            break;
        case State::InQuotedText:
            throwMalformed("Closing quote was expected.");
        case State::InClosingQuotes:
            add();
            startNew();
            break;
    }
    return _fields;
}

}  // namespace CUtility
