/*
 * Turns an income and a time away into a payout, in big integers apart from the rate. The time is
 * capped first, the rate is read off the capped time, and the amount is the capped income scaled
 * by that rate.
 */
#include "core/economy/zuIdleEarning.h"

#include <algorithm>
#include <cmath>
#include <limits>

zuIdleEarningResult zuIdleEarning::Compute(const BigInteger& ipm, std::int64_t seconds,
                                           const zuIdleEarningSettings& s) {
    zuIdleEarningResult r;
    r.seconds = seconds;
    r.fullIncome = ipm * BigInteger(seconds) / BigInteger(60);
    if (seconds <= 0 || ipm.Sign() <= 0) {
        // No time away (or a clock that went backwards) and no income pay nothing.
        r.fullIncome = BigInteger(0);
        r.cappedIncome = BigInteger(0);
        r.amount = BigInteger(0);
        return r;
    }
    r.capped = std::min(seconds, s.maxIdleTime);
    if (r.capped <= 0) r.capped = 0;
    r.cappedIncome =
        ipm * BigInteger(r.capped) * BigInteger(10000) / BigInteger(60) / BigInteger(10000);

    const float top = std::pow(static_cast<float>(s.maxIdleTime), s.powerFactor);
    float t = top == 0.0f ? 0.0f : std::pow(static_cast<float>(r.capped), s.powerFactor) / top;
    t = std::clamp(t, 0.0f, 1.0f);
    // With the default settings, 10800 of 21600 seconds give t = 0.5^0.65, about 0.64, and a rate
    // of about 0.49.
    r.rate = s.maxRate + (s.minRate - s.maxRate) * t;

    const float scaled = r.rate * 10000.0f;
    if (!std::isfinite(scaled) || scaled <= 0.0f) {
        r.k = 0;
    } else {
        // Beyond the 32-bit range the conversion would be undefined.
        const float limit = static_cast<float>(std::numeric_limits<std::int32_t>::max() / 2);
        r.k = static_cast<std::int32_t>(std::min(scaled, limit));
    }
    // The division by 60 comes before the rate, so a fraction of a coin is dropped there first.
    r.amount = ipm * BigInteger(r.capped) / BigInteger(60) * BigInteger(r.k) / BigInteger(10000);
    return r;
}
