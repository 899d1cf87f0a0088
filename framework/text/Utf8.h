#pragma once
// Small UTF-8 helpers shared by the text parsers and the regex wrapper.

#include <cstddef>
#include <string>
#include <string_view>

namespace CUtility::Utf8 {

// Decodes the character starting at text[pos] and returns the number of bytes it takes
// (at least 1). An invalid or truncated sequence counts as one byte, given as U+FFFD.
std::size_t Decode(std::string_view text, std::size_t pos, char32_t& out);
void Append(std::string& out, char32_t codePoint);
std::string Encode(char32_t codePoint);
// Number of characters (code points as Decode counts them).
std::size_t Length(std::string_view text);
// Byte offset of the character with the given index, or text.size() when it lies beyond.
std::size_t OffsetOfChar(std::string_view text, std::size_t charIndex);

bool IsWhiteSpace(char32_t c);
// White space at both ends removed: ASCII white space, no-break space, ideographic space, BOM.
std::string_view Trim(std::string_view text);
std::string_view TrimEnd(std::string_view text);
// A leading UTF-8 byte order mark removed.
std::string_view StripBom(std::string_view text);

}  // namespace CUtility::Utf8
