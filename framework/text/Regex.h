#pragma once
// A compiled regular expression over UTF-8 text (PCRE2 in UTF and Unicode-property mode), so
// that ranges like [가-힣] mean Hangul syllables and '.' steps over whole characters.
// Compiled once; the match buffer is kept and reused, so an instance must not be used from two
// threads at once (everything here runs on the main thread).
// '.' stops at both '\r' and '\n' and '$' matches before "\r\n", so CRLF texts behave as LF ones.
// Offsets are byte offsets into the subject. Matches hold views into the subject: keep the
// subject alive while using them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace CUtility {

// A pattern that does not compile, or a subject that cannot be matched (invalid UTF-8).
class RegexError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RegexMatch {
public:
    // Group 0 is the whole match.
    std::string_view value() const { return group(0); }
    std::size_t index() const { return _groups[0].begin; }
    std::size_t length() const { return _groups[0].end - _groups[0].begin; }
    std::size_t groupCount() const { return _groups.size(); }
    // An unset or missing group reads as the empty text.
    std::string_view group(std::size_t i) const;
    bool groupMatched(std::size_t i) const { return i < _groups.size() && _groups[i].matched; }

private:
    friend class Regex;
    struct Span {
        std::size_t begin = 0;
        std::size_t end = 0;
        bool matched = false;
    };
    std::string_view _subject;
    std::vector<Span> _groups;
};

enum class RegexOptions : std::uint32_t {
    None = 0,
    IgnoreCase = 1 << 0,
    Multiline = 1 << 1,  // ^ and $ at every line
    DotAll = 1 << 2,     // '.' matches line breaks too
};
constexpr RegexOptions operator|(RegexOptions a, RegexOptions b) {
    return static_cast<RegexOptions>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

class Regex {
public:
    // Throws RegexError naming the pattern, the offset and the reason.
    explicit Regex(std::string_view pattern, RegexOptions options = RegexOptions::None);
    ~Regex();
    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    // The matching operations throw RegexError when the subject is not valid UTF-8.
    bool IsMatch(std::string_view subject) const;
    // First match at or after byte offset start.
    std::optional<RegexMatch> Match(std::string_view subject, std::size_t start = 0) const;
    // Every non-overlapping match, left to right; after an empty match the search moves on by
    // one character.
    std::vector<RegexMatch> Matches(std::string_view subject) const;
    void ForEachMatch(std::string_view subject,
                      const std::function<void(const RegexMatch&)>& onMatch) const;
    // Every match replaced by the literal text (no group references).
    std::string Replace(std::string_view subject, std::string_view replacement) const;
    std::string Replace(std::string_view subject,
                        const std::function<std::string(const RegexMatch&)>& evaluator) const;

    const std::string& pattern() const { return _pattern; }

private:
    struct Impl;
    bool matchAt(std::string_view subject, std::size_t start, RegexMatch& out) const;

    std::string _pattern;
    std::unique_ptr<Impl> _impl;
};

// Undoes the escapes of regular-expression text: \n \t \r \f \v \a \e \b, \\, \xHH, \uHHHH,
// octal \0 to \377, \cX, and a backslash before any other non-word character gives that
// character. Throws std::invalid_argument for a trailing backslash, a malformed \x or \u, or an
// unknown escape letter.
std::string RegexUnescape(std::string_view text);

}  // namespace CUtility
