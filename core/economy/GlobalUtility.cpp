/*
 * Computes upgrade and hire costs in BigInteger, so large levels do not overflow the result, and a
 * worker's income by gathering worker and mart values for zuWorkerPricing. The functions keep no
 * state here.
 */
#include "core/economy/GlobalUtility.h"

#include <algorithm>
#include <cmath>

#include "core/economy/zuMart.h"
#include "core/economy/zuWorker.h"
#include "core/economy/zuWorkerPricing.h"
#include "platform/random/Random.h"

BigInteger GlobalUtility::GetUpgradeCost(std::int32_t primaryCost, std::int32_t costPerLevel,
                                         std::int32_t level) {
    // 32-bit triangular number (a 16-bit level cannot overflow it), squared in 64 bits.
    const std::int32_t b = static_cast<std::int32_t>(static_cast<std::int64_t>(level) *
                                                     (static_cast<std::int64_t>(level) + 1) / 2);
    // The division drops the remainder: up to level 7 the square is at most 784 and q is 0, so
    // only primaryCost counts. Level 10 gives 55² = 3025, so q is 3.
    const std::uint64_t q =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(b) * static_cast<std::int64_t>(b)) /
        1000u;
    BigInteger cost = BigInteger(costPerLevel) * BigInteger(q) + BigInteger(primaryCost);
    if (level <= 199) {
        const float t = std::clamp(static_cast<float>(level) / 199.0f, 0.0f, 1.0f);
        const float e = 1.5f + (1.1f - 1.5f) * t;
        // The factor is held in ten-thousandths so that the BigInteger product stays whole. Level
        // 100 gives 0.5^1.299, about 0.406, so f is 4064; level 0 gives 0 and the minimum of 10
        // applies.
        const float scaled = std::pow(0.005f * static_cast<float>(level), e) * 10000.0f;
        // A negative level gives NaN here; no factor then rather than undefined behaviour.
        const std::int32_t f = std::isfinite(scaled) ? static_cast<std::int32_t>(scaled) : 0;
        cost = cost * BigInteger(f) / BigInteger(10000);
    }
    return BigInteger::Max(cost, BigInteger(10));
}

BigInteger GlobalUtility::GetHireCost(std::int32_t primaryCost, std::int32_t costPerLevel,
                                      std::int32_t level) {
    // A negative level counts as 0, which makes the power 1.
    return BigInteger::Pow(BigInteger(costPerLevel), std::max(level, 0)) + BigInteger(primaryCost);
}

bool GlobalUtility::Probability(float rate) {
    // The draw can be exactly 1, which the comparison below would reject even at rate 1.
    if (rate >= 1.0f) return true;
    return engine::Random::value() < rate;
}

BigInteger GlobalUtility::GetSellPricePerMinute(const zuMart& mart, const zuWorker* worker) {
    if (!worker || !worker->isHired()) return BigInteger(0);
    bool isCrit = false;
    zuWorkerPricing::PerMinuteInputs in;
    in.price = worker->GetSellPrice(false, isCrit);
    in.sellInterval = worker->property().sellInterval;
    in.quick = worker->status().quick();
    in.propertyCritBonus = mart.property().critBonus;
    in.statusCritBonus = mart.status().critBonus();
    in.critChance = mart.property().crit + mart.status().crit() + worker->status().crit();
    return zuWorkerPricing::SellPricePerMinute(in);
}
