#pragma once
// A signed integer of unbounded size (gold, prices, costs, incomes), on GMP's mpz_class.
//
// Kept as a class of its own rather than mpz_class itself: gmpxx's expression templates do not
// survive `auto`, its division by zero kills the process, and its text parser accepts forms the
// save data must not (inner spaces, other bases).
//
// Division and remainder truncate toward zero (the remainder takes the dividend's sign);
// dividing by zero throws std::domain_error. Parse accepts optional surrounding white space, an
// optional sign and decimal digits, and throws CUtility::FormatError otherwise.
// Formatting: ToString(format) and CUtility::Format("{0:#,##0}", big) take the numeric formats of
// framework/runtime/NumberFormat.h.

#include <gmpxx.h>

#include <compare>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

class BigInteger {
public:
    BigInteger() = default;
    template <std::integral T>
    requires(!std::same_as<T, bool>)
        BigInteger(T value) {  // NOLINT: implicit like the built-in integer conversions
        if constexpr (std::is_signed_v<T>) {
            static_assert(sizeof(T) <= sizeof(long));
            _value = static_cast<long>(value);
        } else {
            static_assert(sizeof(T) <= sizeof(unsigned long));
            _value = static_cast<unsigned long>(value);
        }
    }
    explicit BigInteger(const mpz_class& value) : _value(value) {}
    explicit BigInteger(mpz_class&& value) : _value(std::move(value)) {}
    // Truncates toward zero; NaN and infinities throw std::overflow_error.
    explicit BigInteger(double value);

    static BigInteger Parse(std::string_view text);
    static bool TryParse(std::string_view text, BigInteger& result);

    static BigInteger Pow(const BigInteger& value, int exponent);  // exponent < 0 throws
    static BigInteger Max(const BigInteger& a, const BigInteger& b) { return a < b ? b : a; }
    static BigInteger Min(const BigInteger& a, const BigInteger& b) { return b < a ? b : a; }
    static BigInteger Abs(const BigInteger& value);
    // Base-10 logarithm: exact at powers of ten; -infinity for 0, NaN for negative values.
    static double Log10(const BigInteger& value);
    static BigInteger DivRem(const BigInteger& dividend, const BigInteger& divisor,
                             BigInteger& remainder);

    int Sign() const { return sgn(_value); }
    bool IsZero() const { return sgn(_value) == 0; }
    // Decimal digits of the magnitude; 1 for zero.
    int DecimalDigitCount() const;

    bool FitsInt32() const { return _value.fits_sint_p(); }
    bool FitsInt64() const { return _value.fits_slong_p(); }
    // Checked conversions: a value out of range throws std::overflow_error.
    std::int32_t ToInt32() const;
    std::int64_t ToInt64() const;
    double ToDouble() const { return _value.get_d(); }

    // Plain decimal digits ("-123", "0"), the format "0".
    std::string ToString() const { return _value.get_str(); }
    // A numeric format; one it cannot apply throws CUtility::FormatError.
    std::string ToString(std::string_view format) const;

    const mpz_class& mpz() const { return _value; }

    BigInteger& operator+=(const BigInteger& o) {
        _value += o._value;
        return *this;
    }
    BigInteger& operator-=(const BigInteger& o) {
        _value -= o._value;
        return *this;
    }
    BigInteger& operator*=(const BigInteger& o) {
        _value *= o._value;
        return *this;
    }
    BigInteger& operator/=(const BigInteger& o);
    BigInteger& operator%=(const BigInteger& o);

    friend BigInteger operator+(const BigInteger& a, const BigInteger& b) {
        return BigInteger(mpz_class(a._value + b._value));
    }
    friend BigInteger operator-(const BigInteger& a, const BigInteger& b) {
        return BigInteger(mpz_class(a._value - b._value));
    }
    friend BigInteger operator*(const BigInteger& a, const BigInteger& b) {
        return BigInteger(mpz_class(a._value * b._value));
    }
    friend BigInteger operator/(const BigInteger& a, const BigInteger& b) {
        BigInteger r = a;
        return r /= b;
    }
    friend BigInteger operator%(const BigInteger& a, const BigInteger& b) {
        BigInteger r = a;
        return r %= b;
    }
    friend BigInteger operator-(const BigInteger& a) { return BigInteger(mpz_class(-a._value)); }

    friend bool operator==(const BigInteger& a, const BigInteger& b) {
        return cmp(a._value, b._value) == 0;
    }
    friend std::strong_ordering operator<=>(const BigInteger& a, const BigInteger& b) {
        const int c = cmp(a._value, b._value);
        return c < 0   ? std::strong_ordering::less
               : c > 0 ? std::strong_ordering::greater
                       : std::strong_ordering::equal;
    }

private:
    mpz_class _value;
};

// Composite formatting hook (found by argument-dependent lookup from CUtility::Format).
void FormatValue(std::string& out, const BigInteger& value, std::string_view spec);
