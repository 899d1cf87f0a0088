#pragma once
// What a worker's sale reads from and writes to the rest of the game: the game controller's
// boosts, the current mart's prices and crits, the player's gold, the sound and the floating
// text. One place, so zuWorker's own logic stays readable.

#include <cstdint>

#include "core/bignum/BigInteger.h"
#include "platform/math/Vector.h"

class zuWorker;

namespace zuWorkerSaleLinks {

// The game controller's boosts: 1, 1 and 0 while no boost runs.
float accelMultiplier();
float sellPriceMultiplier();
float actBonusCrit();

struct MartValues {
    BigInteger sellPrice;
    float propertyCrit = 0;
    float statusCrit = 0;
    float propertyCritBonus = 1;
    float statusCritBonus = 0;
};
MartValues martValues();

BigInteger gold();
// A sale's gold: adds to the gold and so to the total income, and counts the sale.
void AddGold(const BigInteger& amount);
// Sales made since the process started (the headless summary reports them).
std::int64_t salesCount();
void SpendGold(const BigInteger& amount);
// Adds to the gold without counting as income.
void Refund(const BigInteger& amount);

void PlaySellSound();

// Floating texts of sales: height above the worker and the critical sale's colour.
inline constexpr float kTextHeight = 120;
inline constexpr float kCritTextHeight = 160;
inline constexpr engine::Color kCritColor{1, 0.87890625f, 0, 1};
// The price as a floating text above the worker.
void ShowSale(const zuWorker& worker, const BigInteger& price, bool isCrit);

}  // namespace zuWorkerSaleLinks
