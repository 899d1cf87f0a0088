#include "core/bignum/BigIntegerEx.h"

#include "core/bignum/ReactiveBigInteger.h"

std::string BigIntegerEx::ToString(const BigInteger& self, std::string_view format, int blockUnit,
                                   int blockCount) {
    if (self.Sign() <= 0) return self.ToString(format);
    // floor(log10(self)) + 1, counted exactly: a floating logarithm can fall just short of the
    // integer at powers of ten and cut one block too many.
    return LeadingBlocksText(self.ToString(), self.DecimalDigitCount(), format, blockUnit,
                             blockCount);
}
