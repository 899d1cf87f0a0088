#include "core/economy/zuWorkerSaleLinks.h"

#include "core/bignum/BigNumberUtility.h"
#include "core/bignum/ReactiveBigInteger.h"
#include "core/economy/zuWorker.h"
#include "framework/audio/CAudioPlayer.h"
#include "platform/object/GameObject.h"
#include "ui/panels/zuUiDisplay.h"
#include "ui/panels/zuUiTextDisplay.h"

namespace zuWorkerSaleLinks {

namespace {
BigInteger gGold;
}  // namespace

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

void ShowSale(const zuWorker& worker, const BigInteger& price, bool isCrit) {
    if (!zuUiDisplay::isCreated()) return;
    const std::string text = BigNumberUtility::Evaluate(
        ReactiveBigInteger(price), 6, "+#,##0", BigNumberUtility::BlockUnit(), isCrit ? 1 : 2,
        BigNumberUtility::IsSplitStyle());
    // Above the worker along its parent's up direction, in world space.
    const float height = isCrit ? kCritTextHeight : kTextHeight;
    const engine::Transform& own = worker.gameObject().transform();
    engine::Vector3 at;
    if (const engine::Transform* parent = own.parent())
        at = parent->TransformPoint(own.localPosition() + parent->up() * height);
    else
        at = own.position() + engine::Vector3::up() * height;
    zuUiTextDisplay* shown = zuUiDisplay::Instance()->DisplayText(
        text, isCrit ? 1 : 0, at, isCrit ? AnimationType::Scale : AnimationType::Riseup);
    if (shown) shown->set_color(isCrit ? kCritColor : engine::Color::white());
}

}  // namespace zuWorkerSaleLinks
