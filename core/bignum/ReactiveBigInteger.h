#pragma once
// An amount of money that panels can watch: one big integer kept as its canonical decimal text
// ("0", "1234"; no leading zeros, no separators) inside an observable text property. The text is
// the only state; value() parses it on every read, and setValue() writes the new text, which
// calls the subscribers (synchronously, before it returns) only when the text changed.
//
// The object owns its property for its whole life, so it can be neither copied nor moved:
// code that changes an amount writes setValue() on the object others subscribed to. The
// operators build new objects (returned as prvalues) and never touch the left operand.
// Comparison is by value; there are no ==, <= or >= operators, and the address stays the
// identity of the object (two objects holding the same number are different map keys).

#include <compare>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/bignum/BigInteger.h"
#include "platform/reactive/ReactiveProperty.h"

class ReactiveBigInteger {
public:
    ReactiveBigInteger() : _value(std::string("0")) {}
    // Implicit, like the conversions of the amounts they stand for.
    ReactiveBigInteger(const BigInteger& value);  // NOLINT
    // Any integer type, so that a 64-bit amount never narrows on its way to an int.
    template <std::integral T>
    requires(!std::same_as<T, bool>) ReactiveBigInteger(T value)
        : ReactiveBigInteger(BigInteger(value)) {}  // NOLINT
    // Integer text (see BigInteger::Parse); anything else throws CUtility::FormatError.
    ReactiveBigInteger(std::string_view valueString);  // NOLINT
    ReactiveBigInteger(const char* valueString)        // NOLINT
        : ReactiveBigInteger(std::string_view(valueString)) {}
    ReactiveBigInteger(const std::string& valueString)  // NOLINT
        : ReactiveBigInteger(std::string_view(valueString)) {}
    ReactiveBigInteger(const ReactiveBigInteger&) = delete;
    ReactiveBigInteger& operator=(const ReactiveBigInteger&) = delete;

    BigInteger value() const;
    void setValue(const BigInteger& value);
    // Characters of the stored text: the decimal digits for the non-negative amounts the game
    // keeps, 1 for zero.
    int digitCount() const { return static_cast<int>(text().size()); }
    engine::ReactiveProperty<std::string>& reactiveValue() { return _value; }
    const engine::ReactiveProperty<std::string>& reactiveValue() const { return _value; }
    const std::string& text() const { return _value.value(); }

    operator BigInteger() const { return value(); }  // NOLINT

    // The format "0": the stored text.
    std::string ToString() const { return text(); }
    // A numeric format ("#,##0"); one it cannot apply throws CUtility::FormatError.
    std::string ToString(std::string_view format) const;
    // The leading-blocks form: at most max(1, blockCount) blocks of blockUnit digits from the
    // left, written "#,##0", or the whole number in `format` when it has no more complete blocks
    // than that.
    std::string ToString(std::string_view format, int blockUnit, int blockCount) const;
    // The digits cut into blocks of blockUnit (1 to 4) digits from the right, most significant
    // block first: 123456789 by 4 gives [1, 2345, 6789]. The sign is not part of any block.
    std::vector<std::int16_t> GetDividedValue(int blockUnit) const;

    bool Equals(const ReactiveBigInteger& other) const { return text() == other.text(); }
    // -1, 0 or 1.
    int CompareTo(const ReactiveBigInteger& other) const;
    int CompareTo(const BigInteger& other) const;
    template <std::integral T>
    requires(!std::same_as<T, bool>) int CompareTo(T other) const {
        return CompareTo(BigInteger(other));
    }

    friend ReactiveBigInteger operator+(const ReactiveBigInteger& a, const BigInteger& b) {
        return ReactiveBigInteger(a.value() + b);
    }
    friend ReactiveBigInteger operator+(const ReactiveBigInteger& a, std::string_view b) {
        return ReactiveBigInteger(a.value() + BigInteger::Parse(b));
    }
    friend ReactiveBigInteger operator-(const ReactiveBigInteger& a, const BigInteger& b) {
        return ReactiveBigInteger(a.value() - b);
    }
    friend ReactiveBigInteger operator-(const ReactiveBigInteger& a, std::string_view b) {
        return ReactiveBigInteger(a.value() - BigInteger::Parse(b));
    }
    friend bool operator<(const ReactiveBigInteger& a, const BigInteger& b) {
        return a.CompareTo(b) < 0;
    }
    friend bool operator>(const ReactiveBigInteger& a, const BigInteger& b) {
        return a.CompareTo(b) > 0;
    }

private:
    engine::ReactiveProperty<std::string> _value;
};

// The leading-blocks form of the canonical decimal text of a number; the shared step of
// ReactiveBigInteger and BigIntegerEx. digitCount is the caller's count of the number's digits.
std::string LeadingBlocksText(std::string_view canonical, int digitCount, std::string_view format,
                              int blockUnit, int blockCount);

// Composite formatting hook: CUtility::Format("{0:#,##0}", amount).
void FormatValue(std::string& out, const ReactiveBigInteger& value, std::string_view spec);
