#pragma once
// The worker's money arithmetic, as pure functions: what a sale pays, how long a worker
// waits between sales and what a worker earns per minute. Fractional factors are applied to
// big integers in fixed point (a factor f becomes round(f × 10000) and x becomes
// x × n / 10000, truncating), so prices never pass through floating point.

#include <cstdint>

#include "core/bignum/BigInteger.h"

namespace zuWorkerPricing {

// base × round((ripOff + 1) × 10000) / 10000; the rounding halves to even, in 32-bit float.
BigInteger ApplyRipOff(const BigInteger& base, float ripOff);

// The crit factor in fixed point: round(((1 + propertyCritBonus) × (1 + statusCritBonus) − 1)
// × 10000). With a property crit bonus of 1 and no upgrade a crit pays double.
std::int64_t CritBonusFactor(float propertyCritBonus, float statusCritBonus);
// price + price × CritBonusFactor / 10000.
BigInteger ApplyCrit(const BigInteger& price, float propertyCritBonus, float statusCritBonus);

// The purple jar's factor m as k = m × 10000 (32-bit float), rounded to five decimals as a
// 64-bit float and truncated to a 32-bit integer; a factor beyond that range is clamped.
std::int32_t JarFactor(float multiplier);
// price × JarFactor(multiplier) / 10000.
BigInteger ApplyJar(const BigInteger& price, float multiplier);

// Seconds between two sales: sellInterval / (quick + 1) / accel.
float Cooldown(float sellInterval, float quick, float accel);

struct PerMinuteInputs {
    BigInteger price;  // one sale without crit
    float sellInterval = 3;
    float quick = 0;
    float propertyCritBonus = 1;
    float statusCritBonus = 0;
    float critChance = 0;  // mart property + mart status + worker; not capped at 1
};
// Expected income per minute without boosts: price × 60 × round(1 / (sellInterval / (quick +
// 1)) × 1000) × round((critFactor × critChance + 1) × 1000) / 1000000, rounded to the nearest
// integer with halves going up.
BigInteger SellPricePerMinute(const PerMinuteInputs& in);

}  // namespace zuWorkerPricing
