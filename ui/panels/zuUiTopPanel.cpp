/*
 * Redraws the gold label from the player status whenever the gold subscription fires; Initialize
 * makes the link and drawGold does the formatting.
 */
#include "ui/panels/zuUiTopPanel.h"

#include "core/bignum/BigNumberUtility.h"
#include "core/economy/zuPlayerStatus.h"
#include "platform/ui/Text.h"
#include "ui/panels/zuUiGameLinks.h"

void zuUiTopPanel::Initialize() {
    zuPlayerStatus* status = zuUiGameLinks::playerStatus();
    // A filled list means the panel is already subscribed. Without a status it stays empty, so a
    // later call can still subscribe.
    if (!status || !_subscriptions.empty()) return;
    // The observer reads the controller's gold rather than the value it is handed.
    _subscriptions = status->Subscribe([this](const BigInteger&) { drawGold(); });
}

void zuUiTopPanel::drawGold() {
    zuPlayerStatus* status = zuUiGameLinks::playerStatus();
    engine::ui::Text* label = _lbGold.get();
    if (!status || !label) return;
    const int unit = BigNumberUtility::BlockUnit();
    label->set_text(BigNumberUtility::Evaluate(status->gold, unit + 1, "#,##0", unit, 3,
                                               BigNumberUtility::IsSplitStyle()));
}
