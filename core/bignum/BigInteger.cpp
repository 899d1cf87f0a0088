/*
 * Wraps GMP calls with the checks they need. Text passes a strict scan before GMP reads it,
 * divisors are tested for zero, and narrowing conversions test the range first, so bad input ends
 * in an exception or a false result. Parsing and DivRem work in local numbers and move them out at
 * the end, and Log10 relies on the exact digit count.
 */
#include "core/bignum/BigInteger.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "framework/runtime/NumberFormat.h"

namespace {

bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The digits of `text` as (negative, digits) when it is integer text; false otherwise.
bool SplitIntegerText(std::string_view text, bool& negative, std::string_view& digits) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    // At most one sign is taken off. "--5" and "- 5" then fail the digit check, and a lone "-"
    // leaves nothing and fails as empty.
    negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    digits = text;
    return true;
}

}  // namespace

BigInteger::BigInteger(double value) {
    // Tested first because an mpz_class cannot hold NaN or an infinity.
    if (!std::isfinite(value))
        throw std::overflow_error("BigInteger from a value that is not finite");
    _value = mpz_class(std::trunc(value));
}

bool BigInteger::TryParse(std::string_view text, BigInteger& result) {
    bool negative = false;
    std::string_view digits;
    if (!SplitIntegerText(text, negative, digits)) return false;
    // Most significant digit first; mpz_set_str needs a terminated string.
    const std::string terminated(digits);
    // Parsed into a local number, so result keeps its old value when the text is refused. Leading
    // zeros vanish here: "007" becomes 7, and "-0" becomes plain 0.
    mpz_class value;
    if (value.set_str(terminated, 10) != 0) return false;
    if (negative) value = -value;
    result._value = std::move(value);
    return true;
}

BigInteger BigInteger::Parse(std::string_view text) {
    BigInteger result;
    if (!TryParse(text, result))
        throw CUtility::FormatError("\"" + std::string(text.substr(0, 64)) +
                                    (text.size() > 64 ? "..." : "") + "\" is not integer text");
    return result;
}

BigInteger BigInteger::Pow(const BigInteger& value, int exponent) {
    // Must come before the cast, which would turn -1 into an enormous unsigned exponent.
    if (exponent < 0) throw std::out_of_range("BigInteger::Pow with a negative exponent");
    mpz_class result;
    mpz_pow_ui(result.get_mpz_t(), value._value.get_mpz_t(), static_cast<unsigned long>(exponent));
    return BigInteger(std::move(result));
}

BigInteger BigInteger::Abs(const BigInteger& value) {
    return BigInteger(mpz_class(abs(value._value)));
}

int BigInteger::DecimalDigitCount() const {
    // Zero needs its own answer: the comparison below would find 0 smaller than 10^0 and return 0
    // digits.
    if (IsZero()) return 1;
    // mpz_sizeinbase may answer one too many; the power of ten settles it.
    const std::size_t estimate = mpz_sizeinbase(_value.get_mpz_t(), 10);
    // The bound is the smallest number with estimate digits. With an estimate of 4 it is 1000, so
    // 999 falls below it and counts 3 digits, while 1000 reaches it and counts 4.
    mpz_class bound;
    mpz_ui_pow_ui(bound.get_mpz_t(), 10, estimate - 1);
    return static_cast<int>(mpz_cmpabs(_value.get_mpz_t(), bound.get_mpz_t()) >= 0 ? estimate
                                                                                   : estimate - 1);
}

double BigInteger::Log10(const BigInteger& value) {
    const int sign = value.Sign();
    if (sign == 0) return -std::numeric_limits<double>::infinity();
    if (sign < 0) return std::numeric_limits<double>::quiet_NaN();
    // log10 = (digits - 1) + log10(leading digits read as d.ddd): exact at powers of ten, where a
    // log over the binary exponent would land just below the integer.
    const int digits = value.DecimalDigitCount();
    std::string leading;
    // Seventeen digits are about as many as a double can tell apart, so a longer number is cut to
    // its first 17: one of 20 digits is divided by 10^3. This also keeps strtod within range
    // however large the value is.
    if (digits <= 17) {
        leading = value.ToString();
    } else {
        mpz_class head;
        mpz_class divisor;
        mpz_ui_pow_ui(divisor.get_mpz_t(), 10, static_cast<unsigned long>(digits - 17));
        mpz_tdiv_q(head.get_mpz_t(), value._value.get_mpz_t(), divisor.get_mpz_t());
        leading = head.get_str();
    }
    // The value is positive here, so the first character is a digit. "1234" becomes "1.234", and
    // the result is 3 + log10(1.234), about 3.091.
    leading.insert(leading.begin() + 1, '.');
    return (digits - 1) + std::log10(std::strtod(leading.c_str(), nullptr));
}

BigInteger BigInteger::DivRem(const BigInteger& dividend, const BigInteger& divisor,
                              BigInteger& remainder) {
    if (divisor.IsZero()) throw std::domain_error("BigInteger division by zero");
    // Both results are complete before remainder is written, so remainder may be the same object
    // as dividend or divisor. -7 by 2 gives -3 with remainder -1.
    mpz_class q;
    mpz_class r;
    mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), dividend._value.get_mpz_t(),
                divisor._value.get_mpz_t());
    remainder._value = std::move(r);
    return BigInteger(std::move(q));
}

BigInteger& BigInteger::operator/=(const BigInteger& o) {
    if (o.IsZero()) throw std::domain_error("BigInteger division by zero");
    mpz_tdiv_q(_value.get_mpz_t(), _value.get_mpz_t(), o._value.get_mpz_t());
    return *this;
}

BigInteger& BigInteger::operator%=(const BigInteger& o) {
    if (o.IsZero()) throw std::domain_error("BigInteger division by zero");
    mpz_tdiv_r(_value.get_mpz_t(), _value.get_mpz_t(), o._value.get_mpz_t());
    return *this;
}

std::int32_t BigInteger::ToInt32() const {
    if (!_value.fits_sint_p())
        throw std::overflow_error("BigInteger too large for a 32-bit integer");
    return static_cast<std::int32_t>(_value.get_si());
}

std::int64_t BigInteger::ToInt64() const {
    if (!_value.fits_slong_p())
        throw std::overflow_error("BigInteger too large for a 64-bit integer");
    return static_cast<std::int64_t>(_value.get_si());
}

std::string BigInteger::ToString(std::string_view format) const {
    const std::string text = _value.get_str();
    return format.empty() ? text : CUtility::FormatIntegerText(text, format);
}

// Appends, so text already in out stays in front.
void FormatValue(std::string& out, const BigInteger& value, std::string_view spec) {
    out += value.ToString(spec);
}
