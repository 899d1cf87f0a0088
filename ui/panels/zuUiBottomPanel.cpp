/*
 * Keeps the bottom panel's texts, buttons and fills in step with the game by subscribing to its
 * values. Initialize() writes the income once, then hands callbacks to the jar timers and the
 * player's status; from then on each change redraws only the control it concerns. Every control is
 * looked up again when a callback runs, so one that is unset or gone is skipped.
 */
#include "ui/panels/zuUiBottomPanel.h"

#include <string>

#include "core/bignum/BigNumberUtility.h"
#include "core/economy/zuPlayerStatus.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/panels/zuUiGameLinks.h"

void zuUiBottomPanel::Initialize() {
    zuPlayerStatus* status = zuUiGameLinks::playerStatus();
    // Without a status nothing has been subscribed yet, so a later call can still do the work.
    // Once the list holds something, a repeated call stops here instead of doubling every
    // callback.
    if (!status || !_subscriptions.empty()) return;

    if (engine::ui::Text* label = _lbTotalIncomeGold.get())
        label->set_text(status->totalIncome.ToString("#,##0", BigNumberUtility::BlockUnit(), 3));

    if (engine::ReactiveProperty<float>* timer = zuUiGameLinks::purpleJarTimer()) {
        // The seconds passed in are ignored: the fill needs a share from 0 to 1, so 15 of 60
        // seconds left would have to arrive as 0.25, which the rate gives.
        _subscriptions.push_back(timer->Subscribe([this](float) {
            if (engine::ui::Image* fill = _spPurpleJarTimer.get())
                fill->set_fillAmount(zuUiGameLinks::purpleJarTimerRate());
        }));
    }
    if (engine::ReactiveProperty<float>* timer = zuUiGameLinks::goldJarTimer()) {
        _subscriptions.push_back(timer->Subscribe([this](float) {
            if (engine::ui::Image* fill = _spGoldJarTimer.get())
                fill->set_fillAmount(zuUiGameLinks::goldJarTimerRate());
        }));
    }
    std::vector<engine::Subscription> amounts = status->Subscribe(
        nullptr,
        [this](std::int32_t amount) {
            drawJar(_lbPurpleJarAmount.get(), _btnPurpleJar.get(), amount);
        },
        [this](std::int32_t amount) { drawJar(_lbGoldJarAmount.get(), _btnGoldJar.get(), amount); },
        [this](const BigInteger&) { drawTotalIncome(4); });
    // Moved into the member list, which keeps them past this function and is also what the guard
    // at the top tests.
    for (auto& subscription : amounts)
        _subscriptions.push_back(std::move(subscription));
}

// A stock of 3 gives "x 3" and an enabled button, 0 gives "x 0" and a disabled one. Label and
// button may each be null on their own.
void zuUiBottomPanel::drawJar(engine::ui::Text* label, engine::ui::Button* button,
                              std::int32_t amount) {
    if (label) label->set_text("x " + std::to_string(amount));
    if (button) button->set_interactable(amount > 0);
}

void zuUiBottomPanel::drawTotalIncome(int blockCount) {
    zuPlayerStatus* status = zuUiGameLinks::playerStatus();
    engine::ui::Text* label = _lbTotalIncomeGold.get();
    if (!status || !label) return;
    const int unit = BigNumberUtility::BlockUnit();
    label->set_text(BigNumberUtility::Evaluate(status->totalIncome, unit + 1, "#,##0", unit,
                                               blockCount, BigNumberUtility::IsSplitStyle()));
}
