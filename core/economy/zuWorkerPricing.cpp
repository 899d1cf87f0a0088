/*
 * Turns float bonuses into integer factors out of 10000 and applies them to big integers,
 * multiplying before dividing so that small prices keep their fraction until the final truncation.
 * ApplyRipOff, ApplyCrit and ApplyJar are separate steps that a caller chains, while
 * SellPricePerMinute computes an average in one go.
 */
#include "core/economy/zuWorkerPricing.h"

#include <cmath>
#include <limits>

namespace zuWorkerPricing {

namespace {

const BigInteger kFixed(10000);

// A whole-valued float as a big integer; NaN and infinities count as 0 (no money out of a
// broken factor).
BigInteger WholeOf(float whole) {
    if (!std::isfinite(whole)) return BigInteger(0);
    return BigInteger(static_cast<double>(whole));
}

// Math.Round(x, 5) of the 64-bit float: halves go to the even neighbour.
double RoundTo5(double x) {
    return std::nearbyint(x * 100000.0) / 100000.0;
}

}  // namespace

BigInteger ApplyRipOff(const BigInteger& base, float ripOff) {
    // A ripOff of 0.25 gives 12500, so a base of 7 becomes 87500 / 10000 = 8.
    const float n = std::nearbyint((ripOff + 1.0f) * 10000.0f);
    return base * WholeOf(n) / kFixed;
}

std::int64_t CritBonusFactor(float propertyCritBonus, float statusCritBonus) {
    // Bonuses of 1 and 0.5 give 2 × 1.5 − 1 = 2, stored as 20000, so a price of 100 becomes 300.
    const float f =
        std::nearbyint(((propertyCritBonus + 1.0f) * (statusCritBonus + 1.0f) - 1.0f) * 10000.0f);
    if (!std::isfinite(f)) return 0;
    return static_cast<std::int64_t>(f);
}

BigInteger ApplyCrit(const BigInteger& price, float propertyCritBonus, float statusCritBonus) {
    return price + price * BigInteger(CritBonusFactor(propertyCritBonus, statusCritBonus)) / kFixed;
}

std::int32_t JarFactor(float multiplier) {
    const float k = multiplier * 10000.0f;
    // NaN yields the neutral factor, leaving the price unchanged.
    if (std::isnan(k)) return 10000;
    const double rounded = std::trunc(RoundTo5(static_cast<double>(k)));
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    // The range is tested before the cast, since converting an out-of-range double to an integer
    // is undefined. Infinities end here too.
    if (rounded <= lo) return std::numeric_limits<std::int32_t>::min();
    if (rounded >= hi) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(rounded);
}

BigInteger ApplyJar(const BigInteger& price, float multiplier) {
    return price * BigInteger(JarFactor(multiplier)) / kFixed;
}

float Cooldown(float sellInterval, float quick, float accel) {
    return sellInterval / (quick + 1.0f) / accel;
}

BigInteger SellPricePerMinute(const PerMinuteInputs& in) {
    const float a = std::nearbyint(1.0f / (in.sellInterval / (in.quick + 1.0f)) * 1000.0f);
    const float critFactor = (in.propertyCritBonus + 1.0f) * (in.statusCritBonus + 1.0f) - 1.0f;
    const float b = std::nearbyint((critFactor * in.critChance + 1.0f) * 1000.0f);
    // Both factors carry a scale of 1000, hence the million. Price 10, interval 3, crit factor 1
    // and chance 0.1 give 10 × 60 × 333 × 1100 = 219780000, which rounds to 220.
    const BigInteger x = in.price * BigInteger(60) * WholeOf(a) * WholeOf(b);
    const BigInteger million(1000000);
    const BigInteger r = x % million;
    const BigInteger rounded = r < BigInteger(500000) ? x - r : x + (million - r);
    return rounded / million;
}

}  // namespace zuWorkerPricing
