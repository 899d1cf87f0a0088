/*
 * Connects a worker's sale to the game's shared objects, looking them up afresh on each call and
 * holding no pointers between calls. When the game, player or mart is absent, reads give neutral
 * values and gold changes do nothing, so the selling code needs no null checks. The one state kept
 * here is the running count of sales.
 */
#include "core/economy/zuWorkerSaleLinks.h"

#include "core/bignum/BigNumberUtility.h"
#include "core/bignum/ReactiveBigInteger.h"
#include "core/economy/zuGame.h"
#include "core/economy/zuMart.h"
#include "core/economy/zuPlayer.h"
#include "core/economy/zuPlayerStatus.h"
#include "core/economy/zuWorker.h"
#include "framework/audio/CAudioPlayer.h"
#include "platform/object/GameObject.h"
#include "ui/panels/zuUiDisplay.h"
#include "ui/panels/zuUiTextDisplay.h"

namespace zuWorkerSaleLinks {

namespace {

zuGame* game() {
    return zuGame::isCreated() ? zuGame::Instance() : nullptr;
}

// Null when either the game or its player is absent; callers must check.
zuPlayerStatus* wallet() {
    zuGame* g = game();
    zuPlayer* player = g ? g->player() : nullptr;
    return player ? &player->status() : nullptr;
}

}  // namespace

float accelMultiplier() {
    // The fallbacks are neutral for their use: 1 for the two multipliers, 0 for the crit chance,
    // which is added.
    return game() ? game()->accelMultiplier() : 1.0f;
}
float sellPriceMultiplier() {
    return game() ? game()->sellPriceMultiplier() : 1.0f;
}
float actBonusCrit() {
    return game() ? game()->actBonusCrit() : 0.0f;
}

MartValues martValues() {
    const zuMart* mart = game() ? game()->currentMart() : nullptr;
    // The remaining fields take their defaults from MartValues. With a price of zero, a crit still
    // pays zero.
    if (!mart) return {BigInteger(0)};
    return {mart->status().sellPrice(), mart->property().crit, mart->status().crit(),
            mart->property().critBonus, mart->status().critBonus()};
}

BigInteger gold() {
    const zuPlayerStatus* w = wallet();
    return w ? w->gold.value() : BigInteger(0);
}

namespace {
std::int64_t sales = 0;
}

void AddGold(const BigInteger& amount) {
    // Counted before the wallet is looked up, so a sale without a player counts although no gold
    // is credited.
    ++sales;
    if (zuPlayerStatus* w = wallet()) w->gold.setValue(w->gold.value() + amount);
}

std::int64_t salesCount() {
    return sales;
}

void SpendGold(const BigInteger& amount) {
    if (zuPlayerStatus* w = wallet()) w->gold.setValue(w->gold.value() - amount);
}

void Refund(const BigInteger& amount) {
    zuPlayerStatus* w = wallet();
    if (!w) return;
    // Setting the gold triggers the income rule, which books the refund as a gain. With gold 50
    // and income 200, a refund of 30 makes them 80 and 230, and the income is then put back to
    // 200. Comparing first avoids lowering an income that did not rise.
    const BigInteger incomeBefore = w->totalIncome.value();
    w->gold.setValue(w->gold.value() + amount);
    if (w->totalIncome.value() > incomeBefore)
        w->totalIncome.setValue(w->totalIncome.value() - amount);
}

void PlaySellSound() {
    CUtility::CAudioPlayer::PlaySfx("Sell");
}

void ShowSale(const zuWorker& worker, const BigInteger& price, bool isCrit) {
    if (!zuUiDisplay::isCreated()) return;
    const std::string text = BigNumberUtility::Evaluate(
        ReactiveBigInteger(price), 6, "+#,##0", BigNumberUtility::BlockUnit(), isCrit ? 1 : 2,
        BigNumberUtility::IsSplitStyle());
    // Above the worker along its parent's up direction, in world space.
    const float height = isCrit ? kCritTextHeight : kTextHeight;
    const engine::Transform& own = worker.gameObject().transform();
    engine::Vector3 at;
    // With a parent, the height is added in the parent's local space before TransformPoint, so the
    // parent's scale affects it; without one, it is plain world units.
    if (const engine::Transform* parent = own.parent())
        at = parent->TransformPoint(own.localPosition() + parent->up() * height);
    else
        at = own.position() + engine::Vector3::up() * height;
    zuUiTextDisplay* shown = zuUiDisplay::Instance()->DisplayText(
        text, isCrit ? 1 : 0, at, isCrit ? AnimationType::Scale : AnimationType::Riseup);
    // DisplayText may return null, in which case there is no text to colour.
    if (shown) shown->set_color(isCrit ? kCritColor : engine::Color::white());
}

}  // namespace zuWorkerSaleLinks
