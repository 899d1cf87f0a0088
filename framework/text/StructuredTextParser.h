#pragma once
// Line reading for the field parsers: blank and comment lines, trimming, line numbers.
// Lines end at "\n", "\r\n" or a lone "\r"; a UTF-8 byte order mark at the start is dropped.
//
// Sources: a file (opened and owned by the parser; a missing file throws
// std::filesystem::filesystem_error), a byte stream handed over to the parser (owned), a text
// (owned) or a reader that stays the caller's (not owned: closing the parser leaves it open).

#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/text/TextFields.h"

namespace CUtility {

class StructuredTextParser {
public:
    explicit StructuredTextParser(const std::filesystem::path& file,
                                  TextCulture culture = TextCulture::Invariant());
    explicit StructuredTextParser(std::unique_ptr<std::istream> stream,
                                  TextCulture culture = TextCulture::Invariant());
    explicit StructuredTextParser(std::istream& reader,
                                  TextCulture culture = TextCulture::Invariant());
    // A parser over a text it keeps.
    static constexpr struct FromTextTag {
    } FromText{};
    StructuredTextParser(FromTextTag, std::string text,
                         TextCulture culture = TextCulture::Invariant());

    virtual ~StructuredTextParser();
    StructuredTextParser(const StructuredTextParser&) = delete;
    StructuredTextParser& operator=(const StructuredTextParser&) = delete;

    // The next line's fields, or none at the end. Throws MalformedLineException for a line
    // that cannot be cut; that line is consumed, so reading can go on with the next one.
    std::optional<TextFields> ReadFields();
    // The next line that is neither blank (when ignored) nor a comment, or none at the end.
    std::optional<std::string> ReadLine();
    // The next byte without consuming it, or -1 at the end.
    int Peek();
    int Read();
    std::string ReadToEnd();
    void SkipLine() { ReadLine(); }
    void SkipLines(std::int64_t count);

    bool EndOfFile();
    // Number of the last line read, counted from 1; -1 once the end was seen or after Close.
    std::int64_t LineNumber() const { return _lineNumber; }

    void Close();
    void Dispose();
    bool isDisposed() const { return _disposed; }
    bool ownsReader() const { return _ownsReader; }

    bool ignoreBlankLines() const { return _ignoreBlankLines; }
    void SetIgnoreBlankLines(bool on) { _ignoreBlankLines = on; }
    bool trimWhiteSpace() const { return _trimWhiteSpace; }
    void SetTrimWhiteSpace(bool on) { _trimWhiteSpace = on; }
    // Lines starting with a token (after leading white space) are skipped. Empty tokens are
    // refused with std::invalid_argument, since they would match every line.
    void SetCommentTokens(std::span<const std::string> tokens);
    std::vector<std::string> GetCommentTokens() const { return _commentTokens; }

    // Named in error messages; a file source is named by its path.
    const std::string& sourceName() const { return _sourceName; }
    void SetSourceName(std::string name) { _sourceName = std::move(name); }
    const TextCulture& culture() const { return _culture; }

protected:
    // Cuts one line into fields; the line is untrimmed unless trimLineBeforeParsing() says so.
    virtual std::vector<std::string> parseLine(std::string_view line) = 0;
    // Fixed-width fields keep the line as it is so that columns do not shift.
    virtual bool trimLineBeforeParsing() const { return true; }
    [[noreturn]] void throwMalformed(std::string reason) const;

private:
    std::optional<std::string> readLine(bool trim);
    bool readRawLine(std::string& line);
    void skipBom();

    std::unique_ptr<std::istream> _ownedStream;
    std::istream* _reader = nullptr;
    bool _ownsReader = false;
    bool _disposed = false;
    std::int64_t _lineNumber = 0;
    bool _ignoreBlankLines = false;
    bool _trimWhiteSpace = false;
    std::vector<std::string> _commentTokens;
    std::string _sourceName;
    TextCulture _culture;
};

}  // namespace CUtility
