/*
 * Keeps an amount as decimal text and converts at the edges. Writes go through BigInteger, whose
 * output has one form per number; that lets Equals compare text and lets the block functions cut
 * digits by position without parsing. Arithmetic and ordering parse the text back into a number.
 * The sign is set aside before digits are counted or cut.
 */
#include "core/bignum/ReactiveBigInteger.h"

#include <algorithm>
#include <stdexcept>

#include "framework/runtime/NumberFormat.h"

namespace {

// The result points into the argument and is valid only as long as that text is unchanged.
std::string_view Magnitude(std::string_view canonical) {
    return !canonical.empty() && canonical.front() == '-' ? canonical.substr(1) : canonical;
}

}  // namespace

ReactiveBigInteger::ReactiveBigInteger(const BigInteger& value) : ReactiveBigInteger() {
    setValue(value);
}

ReactiveBigInteger::ReactiveBigInteger(std::string_view valueString) : ReactiveBigInteger() {
    // Going through a number normalises the input: " +007 " is stored as "7".
    setValue(BigInteger::Parse(valueString));
}

BigInteger ReactiveBigInteger::value() const {
    // Not cached: the text is the only state.
    return BigInteger::Parse(text());
}

void ReactiveBigInteger::setValue(const BigInteger& value) {
    _value.set(value.ToString());
}

std::string ReactiveBigInteger::ToString(std::string_view format) const {
    return format.empty() ? text() : CUtility::FormatIntegerText(text(), format);
}

std::string ReactiveBigInteger::ToString(std::string_view format, int blockUnit,
                                         int blockCount) const {
    // Blocks count digits; the sign of a negative amount stays in front of them.
    return LeadingBlocksText(text(), static_cast<int>(Magnitude(text()).size()), format, blockUnit,
                             blockCount);
}

std::vector<std::int16_t> ReactiveBigInteger::GetDividedValue(int blockUnit) const {
    // Four digits are the most a 16-bit block holds.
    if (blockUnit < 1 || blockUnit > 4)
        throw std::invalid_argument("GetDividedValue: blockUnit must be 1 to 4");
    const std::string_view digits = Magnitude(text());
    const std::size_t n = digits.size();
    const std::size_t unit = static_cast<std::size_t>(blockUnit);
    const std::size_t length = n / unit + (n % unit != 0 ? 1 : 0);
    std::vector<std::int16_t> blocks(length, 0);
    for (std::size_t i = 0; i < length; ++i) {
        // Block i covers the digits i*unit .. i*unit+unit-1 counted from the right.
        const std::size_t end = n - i * unit;
        // The leftmost block may be short, and the unsigned subtraction would wrap around. For
        // 123456789 by 4, the ranges are 5 to 9, 1 to 5 and 0 to 1, giving 6789, 2345 and 1,
        // stored from the back.
        const std::size_t begin = end >= unit ? end - unit : 0;
        int block = 0;
        for (std::size_t k = begin; k < end; ++k)
            block = block * 10 + (digits[k] - '0');
        blocks[length - 1 - i] = static_cast<std::int16_t>(block);
    }
    return blocks;
}

int ReactiveBigInteger::CompareTo(const ReactiveBigInteger& other) const {
    return CompareTo(other.value());
}

int ReactiveBigInteger::CompareTo(const BigInteger& other) const {
    // Compared as numbers, because as text "9" would come after "10".
    const BigInteger mine = value();
    return mine < other ? -1 : other < mine ? 1 : 0;
}

std::string LeadingBlocksText(std::string_view canonical, int digitCount, std::string_view format,
                              int blockUnit, int blockCount) {
    const int keep = std::max(1, blockCount);
    const int blocks = blockUnit == 0 ? 0 : digitCount / blockUnit;
    // A blockUnit of 0 always returns here, since keep is at least 1 and blocks is 0; the
    // remainder below therefore never divides by zero.
    if (keep >= blocks)
        return format.empty() ? std::string(canonical)
                              : CUtility::FormatIntegerText(canonical, format);
    // The incomplete most significant block, when there is one, is one of the kept blocks.
    const int head = digitCount % blockUnit;
    // Digits beyond the cut are dropped, not rounded. With blocks of 3 and keep 2, 12345678901 has
    // head 2 and take 5, giving "12,345"; 123456789 has head 0 and take 6, giving "123,456".
    const int take = head > 0 ? head + blockUnit * (keep - 1) : blockUnit * keep;
    const bool negative = !canonical.empty() && canonical.front() == '-';
    const std::string_view digits = Magnitude(canonical);
    const std::string_view cut = digits.substr(0, static_cast<std::size_t>(std::max(take, 0)));
    // Always "#,##0", whatever `format` was.
    std::string out = CUtility::FormatIntegerText(cut.empty() ? "0" : cut, "#,##0");
    if (negative) out.insert(0, 1, '-');
    return out;
}

void FormatValue(std::string& out, const ReactiveBigInteger& value, std::string_view spec) {
    out += value.ToString(spec);
}
