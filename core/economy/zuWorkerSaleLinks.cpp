#include "core/economy/zuWorkerSaleLinks.h"

#include "core/economy/zuWorker.h"
#include "framework/audio/CAudioPlayer.h"
#include "platform/random/Random.h"

namespace zuWorkerSaleLinks {

namespace {
BigInteger gGold;
}

float accelMultiplier() {
    return 1;
}
float sellPriceMultiplier() {
    return 1;
}
float actBonusCrit() {
    return 0;
}
MartValues martValues() {
    return {BigInteger(10)};
}

bool Probability(float rate) {
    if (rate >= 1.0f) return true;
    return engine::Random::value() < rate;
}

BigInteger UpgradeCost(std::int32_t primaryCost, std::int32_t, std::int16_t) {
    return BigInteger(primaryCost);
}

BigInteger gold() {
    return gGold;
}
void AddGold(const BigInteger& amount) {
    gGold += amount;
}
void SpendGold(const BigInteger& amount) {
    gGold -= amount;
}
void Refund(const BigInteger& amount) {
    gGold += amount;
}

void PlaySellSound() {
    CUtility::CAudioPlayer::PlaySfx("Sell");
}

void ShowSale(const zuWorker&, const BigInteger&, bool) {}

}  // namespace zuWorkerSaleLinks
