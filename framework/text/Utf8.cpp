/*
 * Decodes, encodes, counts and trims UTF-8 text held in byte strings. Decode is the base:
 * counting, indexing and trimming all step by the length it returns, so they agree on what one
 * character is, even in malformed text. The trimming functions return views into the caller's
 * bytes and copy nothing.
 */
#include "framework/text/Utf8.h"

namespace CUtility::Utf8 {

std::size_t Decode(std::string_view text, std::size_t pos, char32_t& out) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // pos must be below text.size(); this read is not checked.
    const unsigned char b0 = byte(pos);
    std::size_t length = 0;
    char32_t cp = 0;
    if (b0 < 0x80) {
        out = b0;
        // No lead byte below 0xC2 is accepted: 0x80 to 0xBF are continuation bytes, and 0xC0 and
        // 0xC1 could only start overlong forms.
        return 1;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        cp = b0 & 0x07;
    } else {
        out = 0xFFFD;
        return 1;
    }
    if (pos + length > text.size()) {
        out = 0xFFFD;
        // Taking one byte on failure lets the caller try again at the very next byte, so a valid
        // character after a broken one is not swallowed.
        return 1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            out = 0xFFFD;
            return 1;
        }
        // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        out = 0xFFFD;
        return 1;
    }
    out = cp;
    return length;
}

// Does not check cp: a surrogate would be written as three bytes that Decode refuses. U+AC00
// becomes EA B0 80.
void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Encode(char32_t cp) {
    std::string out;
    Append(out, cp);
    return out;
}

std::size_t Length(std::string_view text) {
    std::size_t count = 0;
    char32_t c;
    for (std::size_t pos = 0; pos < text.size(); pos += Decode(text, pos, c))
        ++count;
    return count;
}

std::size_t OffsetOfChar(std::string_view text, std::size_t charIndex) {
    std::size_t pos = 0;
    char32_t c;
    // Walks from the start, so the cost grows with the index. In "a€b" index 2 gives offset 4, as
    // the euro sign takes three bytes.
    for (std::size_t i = 0; i < charIndex && pos < text.size(); ++i)
        pos += Decode(text, pos, c);
    return pos;
}

bool IsWhiteSpace(char32_t c) {
    switch (c) {
        case U' ':
        case U'\t':
        case U'\n':
        case U'\v':
        case U'\f':
        case U'\r':
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
        case 0xFEFF:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

namespace {
// Start of the last character of text[0, end).
std::size_t PreviousStart(std::string_view text, std::size_t end) {
    // end must be above 0. The walk back covers at most four bytes, the longest character, even in
    // a long run of continuation bytes.
    std::size_t pos = end - 1;
    while (pos > 0 && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80 && end - pos < 4)
        --pos;
    return pos;
}
}  // namespace

std::string_view TrimEnd(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        const std::size_t start = PreviousStart(text, end);
        char32_t c;
        // The length must reach exactly to end. With a space followed by a stray 0x80, Decode
        // takes one byte of two, so trimming stops and the stray byte stays.
        if (Decode(text, start, c) != end - start || !IsWhiteSpace(c)) break;
        end = start;
    }
    return text.substr(0, end);
}

std::string_view Trim(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t c;
        const std::size_t n = Decode(text, pos, c);
        if (!IsWhiteSpace(c)) break;
        pos += n;
    }
    return TrimEnd(text.substr(pos));
}

std::string_view StripBom(std::string_view text) {
    // Removes one mark only; Trim, which counts U+FEFF as white space, removes repeated ones.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return text;
}

}  // namespace CUtility::Utf8
