#pragma once
// The fields of one parsed line, with typed getters.
// Numbers are read the way data files write them: surrounding white space and a leading sign
// are allowed; floating numbers may carry group separators and an exponent; decimals may carry
// group separators but no exponent. Dates are ISO-ordered: "yyyy-MM-dd" or "yyyy/MM/dd",
// optionally followed by " HH:mm[:ss[.fffffff]]" (or 'T' instead of the space).
// A field that does not convert throws TextFieldFormatError naming the source, the line, the
// field's ordinal and its text.

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace CUtility {

// The number and list punctuation used to read fields.
struct TextCulture {
    std::string name;  // "" for the invariant culture
    std::string decimalSeparator = ".";
    std::string groupSeparator = ",";
    std::string listSeparator = ",";

    static TextCulture Invariant() { return {}; }
};

class TextFieldFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TextFields {
public:
    using DateTime = std::chrono::sys_time<std::chrono::microseconds>;

    TextFields() = default;
    explicit TextFields(std::vector<std::string> fields,
                        TextCulture culture = TextCulture::Invariant(), std::int64_t lineNumber = 0,
                        std::string sourceName = {});

    std::size_t Count() const { return _fields.size(); }
    // Throws std::out_of_range naming the ordinal and the count.
    const std::string& operator[](std::size_t ordinal) const;

    bool GetBoolean(std::size_t ordinal) const;  // "True"/"False", any case
    std::uint8_t GetByte(std::size_t ordinal) const;
    char32_t GetChar(std::size_t ordinal) const;  // exactly one character
    DateTime GetDateTime(std::size_t ordinal) const;
    long double GetDecimal(std::size_t ordinal) const;
    double GetDouble(std::size_t ordinal) const;
    std::int16_t GetInt16(std::size_t ordinal) const;
    std::int32_t GetInt32(std::size_t ordinal) const;
    std::int64_t GetInt64(std::size_t ordinal) const;
    float GetSingle(std::size_t ordinal) const;
    const std::string& GetString(std::size_t ordinal) const { return (*this)[ordinal]; }

    std::vector<std::string> ToArray() const { return _fields; }
    // Joined with the culture's list separator, or with the given one.
    std::string ToString() const { return ToString(_culture.listSeparator); }
    std::string ToString(std::string_view separator) const;

    const TextCulture& culture() const { return _culture; }
    std::int64_t lineNumber() const { return _lineNumber; }

private:
    [[noreturn]] void fail(std::size_t ordinal, std::string_view what) const;
    template <class T>
    T getInteger(std::size_t ordinal, std::string_view typeName) const;
    long double getFloating(std::size_t ordinal, bool allowExponent,
                            std::string_view typeName) const;

    std::vector<std::string> _fields;
    TextCulture _culture;
    std::int64_t _lineNumber = 0;
    std::string _sourceName;
};

}  // namespace CUtility
