#pragma once
// The leading-blocks text form of ReactiveBigInteger, for plain big integers.

#include <string>
#include <string_view>

#include "core/bignum/BigInteger.h"

class BigIntegerEx {
public:
    // The digit count is floor(log10(self)) + 1; zero and negative numbers have none, and are
    // written whole with `format`.
    static std::string ToString(const BigInteger& self, std::string_view format, int blockUnit,
                                int blockCount);
};
