#pragma once
// The economy's shared formulas: upgrade and hire costs, the random test for crits and a
// worker's income per minute.

#include <cstdint>

#include "core/bignum/BigInteger.h"

class zuMart;
class zuWorker;

class GlobalUtility {
public:
    // Cost of raising an item from `level`: costPerLevel × (T(level)² / 1000) + primaryCost,
    // with T the triangular number; below level 200 scaled by (0.005 × level)^e, e falling from
    // 1.5 at level 0 to 1.1 at level 199, so the first levels cost little. Never below 10.
    static BigInteger GetUpgradeCost(std::int32_t primaryCost, std::int32_t costPerLevel,
                                     std::int32_t level);
    // costPerLevel ^ level + primaryCost.
    static BigInteger GetHireCost(std::int32_t primaryCost, std::int32_t costPerLevel,
                                  std::int32_t level);
    // True when rate >= 1; else when a uniform random float in [0, 1] is below rate.
    static bool Probability(float rate);
    // A hired worker's expected income per minute without boosts; 0 for none or not hired.
    static BigInteger GetSellPricePerMinute(const zuMart& mart, const zuWorker* worker);
};
