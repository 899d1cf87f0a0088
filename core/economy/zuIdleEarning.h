#pragma once
// The arithmetic of the idle earnings: the income per minute times the time away, the time
// capped, the result scaled by a rate that falls from maxRate to minRate along a power curve as
// the time away reaches the cap. Money stays in big integers; only the rate is a 32-bit float,
// applied as k = trunc(rate × 10000).
//
// Never negative and never undefined: a time away of 0 or less pays nothing, and a rate that
// is not a finite number (a power curve over a broken setting) pays nothing, both decided
// before any float is converted to an integer. k is held within 0..10000 × maxRate's range.

#include <cstdint>

#include "core/bignum/BigInteger.h"

struct zuIdleEarningSettings {
    float maxRate = 1.0f;
    float minRate = 0.2f;
    float powerFactor = 0.65f;
    std::int64_t maxIdleTime = 21600;
};

struct zuIdleEarningResult {
    std::int64_t seconds = 0;  // the time away as given
    std::int64_t capped = 0;   // min(seconds, maxIdleTime), 0 for a negative time away
    BigInteger fullIncome;     // ipm × seconds / 60
    BigInteger cappedIncome;   // ipm × capped × 10000 / 60 / 10000
    float rate = 0.0f;
    std::int32_t k = 0;  // trunc(rate × 10000)
    BigInteger amount;   // ipm × capped / 60 × k / 10000
};

class zuIdleEarning {
public:
    static zuIdleEarningResult Compute(const BigInteger& incomePerMinute, std::int64_t seconds,
                                       const zuIdleEarningSettings& settings);
};
