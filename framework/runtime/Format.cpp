/*
 * Expands "{index,alignment:spec}" placeholders from type-erased arguments. FormatComposite
 * prepares a buffer and hands it to FormatCompositeTo, which walks the format once, copies plain
 * text and lets each argument write itself into a scratch string, so that its width is known
 * before padding. A malformed format throws FormatError in mid-walk, with the text produced so far
 * already appended to out.
 */
#include "framework/runtime/Format.h"

#include <charconv>
#include <cstdlib>

namespace CUtility {

void FormatValue(std::string& out, std::string_view value, std::string_view) {
    out.append(value);
}
void FormatValue(std::string& out, bool value, std::string_view) {
    out.append(value ? "True" : "False");
}
void FormatValue(std::string& out, char value, std::string_view) {
    out.push_back(value);
}
void FormatValue(std::string&, std::nullptr_t, std::string_view) {}

namespace {

[[noreturn]] void Fail(std::string_view format, std::string_view why) {
    throw FormatError("composite format \"" + std::string(format) + "\": " + std::string(why));
}

int ParseNumber(std::string_view text, std::string_view format) {
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so "1x" and an empty placeholder "{}" both fail here.
    if (text.empty() || ec != std::errc{} || ptr != text.data() + text.size())
        Fail(format, "bad placeholder");
    return value;
}

std::size_t CharacterCount(std::string_view utf8) {
    std::size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx; counting the other bytes counts one per
    // code point.
    for (const char c : utf8)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

// Padding is one allocation of that many spaces: a typo in a text must not ask for gigabytes.
constexpr int kMaxAlignment = 1'000'000;

}  // namespace

void FormatCompositeTo(std::string& out, std::string_view format, std::span<const FormatArg> args) {
    std::string piece;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out.push_back('}');
                ++i;
                continue;
            }
            Fail(format, "unmatched '}'");
        }
        if (c != '{') {
            out.push_back(c);
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out.push_back('{');
            ++i;
            continue;
        }
        // The first '}' ends the placeholder wherever it stands, so a spec cannot contain one.
        const std::size_t close = format.find('}', i + 1);
        if (close == std::string_view::npos) Fail(format, "unmatched '{'");
        std::string_view body = format.substr(i + 1, close - i - 1);
        std::string_view spec;
        // The spec is split off before the comma is looked for; otherwise the comma in "{0:#,0}"
        // would be read as an alignment.
        if (auto colon = body.find(':'); colon != std::string_view::npos) {
            spec = body.substr(colon + 1);
            body = body.substr(0, colon);
        }
        int alignment = 0;
        if (auto comma = body.find(','); comma != std::string_view::npos) {
            std::string_view align = body.substr(comma + 1);
            while (!align.empty() && align.front() == ' ')
                align.remove_prefix(1);
            // The sign is taken off and put back afterwards, so one limit test covers both
            // directions.
            const bool left = !align.empty() && align.front() == '-';
            if (left) align.remove_prefix(1);
            alignment = ParseNumber(align, format);
            if (alignment > kMaxAlignment) Fail(format, "alignment beyond 1000000");
            if (left) alignment = -alignment;
            body = body.substr(0, comma);
        }
        while (!body.empty() && body.back() == ' ')
            body.remove_suffix(1);
        const int index = ParseNumber(body, format);
        if (index < 0 || static_cast<std::size_t>(index) >= args.size())
            Fail(format, "index past the arguments");
        piece.clear();
        args[static_cast<std::size_t>(index)].write(
            piece, args[static_cast<std::size_t>(index)].value, spec);
        // Alignment counts characters, not bytes, so Korean text pads like any other.
        const std::size_t width = static_cast<std::size_t>(std::abs(alignment));
        const std::size_t length = alignment == 0 ? 0 : CharacterCount(piece);
        // A positive alignment pads on the left and a negative one on the right: "{0,8}" with
        // "abc" gives five spaces, then the text. Longer text is never cut.
        if (alignment > 0 && length < width) out.append(width - length, ' ');
        out += piece;
        if (alignment < 0 && length < width) out.append(width - length, ' ');
        i = close;
    }
}

std::string FormatComposite(std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(format.size() + 16 * args.size());
    FormatCompositeTo(out, format, args);
    return out;
}

}  // namespace CUtility
