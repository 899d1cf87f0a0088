#pragma once
// A line of a delimited or fixed-width text that cannot be cut into fields.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace CUtility {

class MalformedLineException : public std::runtime_error {
public:
    // what() reads "<source> line <n>: <reason>" (the parts that are known).
    MalformedLineException(std::string reason, std::int64_t lineNumber,
                           std::string_view sourceName = {})
        : std::runtime_error(Describe(reason, lineNumber, sourceName)),
          _reason(std::move(reason)),
          _lineNumber(lineNumber) {}

    std::int64_t LineNumber() const { return _lineNumber; }
    // The bare reason, such as "Unexpected quote.".
    const std::string& reason() const { return _reason; }

private:
    static std::string Describe(std::string_view reason, std::int64_t lineNumber,
                                std::string_view sourceName) {
        std::string text(sourceName);
        if (lineNumber > 0) {
            if (!text.empty()) text += ' ';
            text += "line " + std::to_string(lineNumber);
        }
        if (!text.empty()) text += ": ";
        text += reason;
        return text;
    }

    std::string _reason;
    std::int64_t _lineNumber;
};

}  // namespace CUtility
