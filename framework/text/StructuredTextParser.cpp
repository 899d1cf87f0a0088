/*
 * Turns a byte source into numbered lines and passes them to a derived class for cutting into
 * fields. ReadFields and ReadLine both go through readLine, which filters the raw lines that
 * readRawLine builds from Peek and Read. Bytes are taken straight from the stream's buffer through
 * _reader, which points either at the owned stream or at the caller's. _lineNumber moves with the
 * raw lines and has to be advanced before parseLine runs, because throwMalformed reports whatever
 * it holds.
 */
#include "framework/text/StructuredTextParser.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "framework/text/MalformedLineException.h"
#include "framework/text/Utf8.h"

namespace CUtility {

StructuredTextParser::StructuredTextParser(const std::filesystem::path& file, TextCulture culture)
    : _sourceName(file.string()), _culture(std::move(culture)) {
    std::error_code ec;
    // The error_code form does not throw by itself, so a directory or an unreadable path also ends
    // in this one exception.
    if (!std::filesystem::is_regular_file(file, ec)) {
        throw std::filesystem::filesystem_error(
            "StructuredTextParser: file not found", file,
            std::make_error_code(std::errc::no_such_file_or_directory));
    }
    // Binary mode keeps "\r\n" as two bytes on each platform; readRawLine does the line-end
    // handling.
    auto stream = std::make_unique<std::ifstream>(file, std::ios::binary);
    if (!*stream) {
        throw std::filesystem::filesystem_error("StructuredTextParser: cannot open file", file,
                                                std::make_error_code(std::errc::permission_denied));
    }
    _ownedStream = std::move(stream);
    _reader = _ownedStream.get();
    _ownsReader = true;
    skipBom();
}

StructuredTextParser::StructuredTextParser(std::unique_ptr<std::istream> stream,
                                           TextCulture culture)
    : _ownedStream(std::move(stream)), _culture(std::move(culture)) {
    // A null stream is accepted: _reader stays null, and Peek and Read then report the end.
    _reader = _ownedStream.get();
    _ownsReader = true;
    skipBom();
}

StructuredTextParser::StructuredTextParser(std::istream& reader, TextCulture culture)
    : _reader(&reader), _culture(std::move(culture)) {
    skipBom();
}

StructuredTextParser::StructuredTextParser(FromTextTag, std::string text, TextCulture culture)
    : StructuredTextParser(std::make_unique<std::istringstream>(std::move(text)),
                           std::move(culture)) {}

StructuredTextParser::~StructuredTextParser() {
    Dispose();
}

void StructuredTextParser::skipBom() {
    if (!_reader) return;
    std::streambuf* buffer = _reader->rdbuf();
    if (!buffer || buffer->sgetc() != 0xEF) return;
    // Only a whole mark is dropped; anything else is put back byte by byte.
    char bytes[3] = {};
    const std::streamsize n = buffer->sgetn(bytes, 3);
    if (n == 3 && std::string_view(bytes, 3) == "\xEF\xBB\xBF") return;
    for (std::streamsize i = n; i > 0; --i) {
        if (buffer->sungetc() == std::char_traits<char>::eof()) break;
    }
}

int StructuredTextParser::Peek() {
    if (!_reader || !_reader->rdbuf()) return -1;
    const auto c = _reader->rdbuf()->sgetc();
    return c == std::char_traits<char>::eof() ? -1 : static_cast<unsigned char>(c);
}

int StructuredTextParser::Read() {
    if (!_reader || !_reader->rdbuf()) return -1;
    const auto c = _reader->rdbuf()->sbumpc();
    return c == std::char_traits<char>::eof() ? -1 : static_cast<unsigned char>(c);
}

// Tells about bytes, not lines: with nothing but comment lines left this is false, yet ReadLine
// returns none.
bool StructuredTextParser::EndOfFile() {
    return Peek() < 0;
}

bool StructuredTextParser::readRawLine(std::string& line) {
    line.clear();
    // Looking ahead tells the end from an empty line: "a\n\n" gives "a", then "", then false.
    if (Peek() < 0) return false;
    for (int c = Read(); c >= 0; c = Read()) {
        if (c == '\n') break;
        if (c == '\r') {
            if (Peek() == '\n') Read();
            break;
        }
        line.push_back(static_cast<char>(c));
    }
    return true;
}

std::optional<std::string> StructuredTextParser::readLine(bool trim) {
    std::string line;
    for (;;) {
        if (!readRawLine(line)) {
            _lineNumber = -1;
            return std::nullopt;
        }
        ++_lineNumber;
        const std::string_view trimmed = Utf8::Trim(line);
        if (trimmed.empty() && _ignoreBlankLines) continue;
        bool comment = false;
        for (const std::string& token : _commentTokens) {
            if (trimmed.starts_with(token)) {
                comment = true;
                break;
            }
        }
        if (comment) continue;
        if (trim) return std::string(trimmed);
        return line;
    }
}

std::optional<std::string> StructuredTextParser::ReadLine() {
    return readLine(_trimWhiteSpace);
}

std::optional<TextFields> StructuredTextParser::ReadFields() {
    // Trimming the whole line needs both the setting and the derived class's consent; with the
    // setting on, the fields are trimmed one by one below in either case.
    std::optional<std::string> line = readLine(_trimWhiteSpace && trimLineBeforeParsing());
    if (!line) return std::nullopt;
    std::vector<std::string> fields = parseLine(*line);
    if (_trimWhiteSpace) {
        for (std::string& field : fields)
            field = std::string(Utf8::Trim(field));
    }
    return TextFields(std::move(fields), _culture, _lineNumber, _sourceName);
}

std::string StructuredTextParser::ReadToEnd() {
    std::string rest;
    for (int c = Read(); c >= 0; c = Read())
        rest.push_back(static_cast<char>(c));
    _lineNumber = -1;
    return rest;
}

void StructuredTextParser::SkipLines(std::int64_t count) {
    // Counts lines as ReadLine delivers them, so skipped comments do not use up the count; the end
    // of the source stops it early.
    for (std::int64_t i = 0; i < count && ReadLine(); ++i) {
    }
}

void StructuredTextParser::SetCommentTokens(std::span<const std::string> tokens) {
    // All tokens are checked before the list is replaced, so a refused call leaves the old tokens
    // in force.
    for (const std::string& token : tokens) {
        if (Utf8::Trim(token).empty())
            throw std::invalid_argument("Comment tokens cannot be empty or white space.");
    }
    _commentTokens.assign(tokens.begin(), tokens.end());
}

void StructuredTextParser::throwMalformed(std::string reason) const {
    throw MalformedLineException(std::move(reason), _lineNumber, _sourceName);
}

void StructuredTextParser::Close() {
    // A caller's stream is just let go; with _reader null, later reads report the end instead of
    // touching it.
    if (_ownsReader) _ownedStream.reset();
    _reader = nullptr;
    _lineNumber = -1;
}

void StructuredTextParser::Dispose() {
    if (_disposed) return;
    Close();
    _disposed = true;
}

}  // namespace CUtility
