/*
 * Wraps PCRE2 for UTF-8 text and, separately, resolves backslash escapes in plain text. The
 * constructor compiles the pattern and sets aside one block of match data; every search goes
 * through matchAt, which copies the offsets out of that block into a RegexMatch. ForEachMatch
 * drives the repeated searches behind Matches and Replace. Because the block is shared by all
 * searches, one Regex must not be used from two threads at once.
 */
#include "framework/text/Regex.h"

// Must come before the include: it maps the generic pcre2_ names to the 8-bit library, where
// lengths and offsets count bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <string>

#include "framework/text/Utf8.h"

namespace CUtility {

namespace {

std::string ErrorText(int code) {
    PCRE2_UCHAR buffer[256];
    const int n = pcre2_get_error_message(code, buffer, sizeof buffer);
    // A negative result means no message could be written, so the bare number is given.
    if (n < 0) return "PCRE2 error " + std::to_string(code);
    return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
}

struct CodeDeleter {
    void operator()(pcre2_code* p) const { pcre2_code_free(p); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* p) const { pcre2_match_data_free(p); }
};
struct CompileContextDeleter {
    void operator()(pcre2_compile_context* p) const { pcre2_compile_context_free(p); }
};

}  // namespace

struct Regex::Impl {
    std::unique_ptr<pcre2_code, CodeDeleter> code;
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> matchData;
};

// The result is a view into the searched text, so that text must outlive it. A group that took no
// part gives an empty view; groupMatched tells it from a group that matched nothing.
std::string_view RegexMatch::group(std::size_t i) const {
    if (!groupMatched(i)) return {};
    return _subject.substr(_groups[i].begin, _groups[i].end - _groups[i].begin);
}

Regex::Regex(std::string_view pattern, RegexOptions options)
    : _pattern(pattern), _impl(std::make_unique<Impl>()) {
    // UTF makes pattern and subject count as UTF-8 characters; UCP makes classes such as \w and \d
    // follow Unicode properties instead of ASCII.
    std::uint32_t flags = PCRE2_UTF | PCRE2_UCP;
    const auto has = [&](RegexOptions o) {
        return (static_cast<std::uint32_t>(options) & static_cast<std::uint32_t>(o)) != 0;
    };
    if (has(RegexOptions::IgnoreCase)) flags |= PCRE2_CASELESS;
    if (has(RegexOptions::Multiline)) flags |= PCRE2_MULTILINE;
    if (has(RegexOptions::DotAll)) flags |= PCRE2_DOTALL;

    std::unique_ptr<pcre2_compile_context, CompileContextDeleter> context(
        pcre2_compile_context_create(nullptr));
    if (!context) throw RegexError("Regex: out of memory compiling \"" + _pattern + "\"");
    // CR, LF and CRLF all end a line, which affects ^ and $ as well as the dot without DotAll.
    pcre2_set_newline(context.get(), PCRE2_NEWLINE_ANYCRLF);

    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    _impl->code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(_pattern.data()), _pattern.size(),
                                    flags, &errorCode, &errorOffset, context.get()));
    if (!_impl->code) {
        throw RegexError("Regex: cannot compile \"" + _pattern + "\" at offset " +
                         std::to_string(errorOffset) + ": " + ErrorText(errorCode));
    }
    // JIT is a speed-up only; without it the interpreter gives the same answers.
    pcre2_jit_compile(_impl->code.get(), PCRE2_JIT_COMPLETE);
    // Sized from the pattern, so there is room for the whole match and every capture group.
    _impl->matchData.reset(pcre2_match_data_create_from_pattern(_impl->code.get(), nullptr));
    if (!_impl->matchData) throw RegexError("Regex: out of memory for \"" + _pattern + "\"");
}

// Defined here because destroying or moving the unique_ptr needs the complete Impl. A moved-from
// Regex has no Impl and may only be assigned to or destroyed.
Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

// Finds the first match at or after the byte offset start, which must lie on a character boundary.
// The whole subject is passed, not a tail, so lookbehind and ^ see what precedes start. out is
// changed only on a match.
bool Regex::matchAt(std::string_view subject, std::size_t start, RegexMatch& out) const {
    pcre2_match_data* data = _impl->matchData.get();
    // PCRE2 refuses a null subject even when it is empty; an empty view may carry one.
    const char* text = subject.data() ? subject.data() : "";
    const int rc = pcre2_match(_impl->code.get(), reinterpret_cast<PCRE2_SPTR>(text),
                               subject.size(), start, 0, data, nullptr);
    if (rc == PCRE2_ERROR_NOMATCH) return false;
    if (rc < 0) {
        std::string where;
        // The UTF-8 error codes are negative and count down from ERR1 to ERR21, hence the
        // reversed-looking range. For these the start character is the offset of the bad byte
        // sequence.
        if (rc <= PCRE2_ERROR_UTF8_ERR1 && rc >= PCRE2_ERROR_UTF8_ERR21)
            where = " at byte " + std::to_string(pcre2_get_startchar(data));
        throw RegexError("Regex \"" + _pattern + "\": cannot match the text" + where + ": " +
                         ErrorText(rc));
    }
    // This counts all groups of the pattern, not just those that matched. For (a)|(b) on "b" there
    // are three pairs: the whole match, group 1 unset, and group 2 at 0 to 1.
    const std::uint32_t pairs = pcre2_get_ovector_count(data);
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
    out._subject = subject;
    out._groups.assign(pairs, {});
    for (std::uint32_t i = 0; i < pairs; ++i) {
        if (ovector[2 * i] == PCRE2_UNSET) continue;
        out._groups[i] = {ovector[2 * i], ovector[2 * i + 1], true};
    }
    return true;
}

bool Regex::IsMatch(std::string_view subject) const {
    RegexMatch m;
    return matchAt(subject, 0, m);
}

std::optional<RegexMatch> Regex::Match(std::string_view subject, std::size_t start) const {
    // start equal to the size is allowed, since a pattern may match the empty text at the end.
    if (start > subject.size()) return std::nullopt;
    RegexMatch m;
    if (!matchAt(subject, start, m)) return std::nullopt;
    return m;
}

void Regex::ForEachMatch(std::string_view subject,
                         const std::function<void(const RegexMatch&)>& onMatch) const {
    std::size_t start = 0;
    RegexMatch m;
    while (start <= subject.size() && matchAt(subject, start, m)) {
        // m holds its own copy of the offsets, so the callback may search with this same Regex. m
        // is reused for the next match, so a callback that keeps it must copy it, as Matches does.
        onMatch(m);
        const std::size_t end = m._groups[0].end;
        if (end > m._groups[0].begin) {
            start = end;
        } else {
            // An empty match: step over one whole character so the next search can progress.
            if (end >= subject.size()) break;
            char32_t c;
            start = end + Utf8::Decode(subject, end, c);
        }
    }
}

std::vector<RegexMatch> Regex::Matches(std::string_view subject) const {
    std::vector<RegexMatch> all;
    ForEachMatch(subject, [&](const RegexMatch& m) { all.push_back(m); });
    return all;
}

std::string Regex::Replace(std::string_view subject,
                           const std::function<std::string(const RegexMatch&)>& evaluator) const {
    std::string out;
    std::size_t copied = 0;
    ForEachMatch(subject, [&](const RegexMatch& m) {
        // Copies the text between the previous match and this one, then the replacement. Replacing
        // \d with # in "a1b2" builds "a#" and then "a#b#"; the text after the last match follows
        // below the loop.
        out.append(subject.substr(copied, m.index() - copied));
        out += evaluator(m);
        copied = m.index() + m.length();
    });
    out.append(subject.substr(copied));
    return out;
}

std::string Regex::Replace(std::string_view subject, std::string_view replacement) const {
    // The replacement goes in literally; group references such as $1 are not expanded.
    return Replace(subject, [&](const RegexMatch&) { return std::string(replacement); });
}

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// ASCII only, so the bytes of a multi-byte character do not count as word characters.
bool IsWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Reads exactly `digits` hex digits after position pos.
char32_t ReadHex(std::string_view text, std::size_t& pos, int digits, char letter) {
    // Checked before any digit is read; pos moves only once all digits have proved valid.
    if (pos + static_cast<std::size_t>(digits) > text.size())
        throw std::invalid_argument(std::string("Insufficient hexadecimal digits after \\") +
                                    letter + ".");
    char32_t value = 0;
    for (int i = 0; i < digits; ++i) {
        const int h = HexValue(text[pos + static_cast<std::size_t>(i)]);
        if (h < 0)
            throw std::invalid_argument(std::string("Insufficient hexadecimal digits after \\") +
                                        letter + ".");
        value = value * 16 + static_cast<char32_t>(h);
    }
    pos += static_cast<std::size_t>(digits);
    return value;
}

}  // namespace

std::string RegexUnescape(std::string_view text) {
    std::string out;
    // No escape is shorter than the text it yields, so this one reservation is enough.
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos++];
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        if (pos >= text.size()) throw std::invalid_argument("Illegal \\ at end of text.");
        const char e = text[pos++];
        switch (e) {
            case 'n':
                out.push_back('\n');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'v':
                out.push_back('\v');
                break;
            case 'a':
                out.push_back('\a');
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'e':
                out.push_back('\x1B');
                break;
            case 'x':
                // The two digits name a code point, not a raw byte: \xE9 is appended as the two
                // UTF-8 bytes of U+00E9.
                Utf8::Append(out, ReadHex(text, pos, 2, 'x'));
                break;
            case 'u': {
                char32_t unit = ReadHex(text, pos, 4, 'u');
                if (unit >= 0xD800 && unit <= 0xDBFF && pos + 6 <= text.size() &&
                    text[pos] == '\\' && text[pos + 1] == 'u') {
                    std::size_t next = pos + 2;
                    const char32_t low = ReadHex(text, next, 4, 'u');
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                        pos = next;
                    }
                }
                // Catches a lone low surrogate as well as a high one without its partner, as
                // neither can be encoded in UTF-8.
                if (unit >= 0xD800 && unit <= 0xDFFF)
                    throw std::invalid_argument("Unpaired surrogate in \\u escape.");
                Utf8::Append(out, unit);
                break;
            }
            case 'c': {
                if (pos >= text.size()) throw std::invalid_argument("Missing control character.");
                char letter = text[pos++];
                // Lower case is folded to upper, so \ca and \cA both give 1. The accepted range @
                // to _ maps to 0 to 31.
                if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 0x20);
                if (letter < '@' || letter > '_')
                    throw std::invalid_argument("Unrecognized control character.");
                out.push_back(static_cast<char>(letter - '@'));
                break;
            }
            default:
                if (e >= '0' && e <= '7') {
                    unsigned value = static_cast<unsigned>(e - '0');
                    // Takes up to two more octal digits, three in all: \101 gives 65, the letter
                    // A. Three digits can reach 511, so the mask keeps the low eight bits and \777
                    // gives 255.
                    for (int i = 0;
                         i < 2 && pos < text.size() && text[pos] >= '0' && text[pos] <= '7'; ++i)
                        value = value * 8 + static_cast<unsigned>(text[pos++] - '0');
                    Utf8::Append(out, static_cast<char32_t>(value & 0xFF));
                } else if (IsWordChar(e)) {
                    // Reached by unknown letters, the underscore and the digits 8 and 9, so a
                    // mistyped escape is reported and not passed through as text.
                    throw std::invalid_argument(std::string("Unrecognized escape sequence \\") + e +
                                                ".");
                } else {
                    out.push_back(e);  // \\ \{ \. and any other non-word character, also bytes
                }                      // of a multi-byte character, which pass through whole
        }
    }
    return out;
}

}  // namespace CUtility
