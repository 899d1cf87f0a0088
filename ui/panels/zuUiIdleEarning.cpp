/*
 * Runs the idle earnings dialog from entering to the answer it hands to onClose. Entering clears
 * the result and switches idle earnings off; the close button leaves with the result still false,
 * while the view button leaves once the advertisement has answered. Both ways end in leaving the
 * node, where onClose gets the result before idle earnings are switched on again.
 */
#include "ui/panels/zuUiIdleEarning.h"

#include <utility>

#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/panels/zuUiGameLinks.h"

std::string zuUiIdleEarning::description() const {
    const engine::ui::Text* text = _description.get();
    return text ? text->text() : std::string();
}

void zuUiIdleEarning::set_description(std::string text) {
    if (engine::ui::Text* control = _description.get()) control->set_text(std::move(text));
}

std::string zuUiIdleEarning::adBonusText() const {
    const engine::ui::Text* text = _adBonusText.get();
    return text ? text->text() : std::string();
}

void zuUiIdleEarning::set_adBonusText(std::string text) {
    if (engine::ui::Text* control = _adBonusText.get()) control->set_text(std::move(text));
}

void zuUiIdleEarning::Start() {
    if (engine::ui::Button* close = _btnClose.get())
        close->onClick.AddListener(this, [this] { CTreeUINodeBase::Exit(); });
    if (engine::ui::Button* view = _btnViewAd.get())
        view->onClick.AddListener(this, [this] { ViewAdvertisement(); });
}

// The result is cleared on each entry, so an advertisement watched in an earlier showing does not
// count for this one.
engine::Routine zuUiIdleEarning::Enter() {
    co_yield CTreeUINodeBase::Enter();
    _result = false;
    zuUiGameLinks::set_idleEarnType(0);
}

engine::Routine zuUiIdleEarning::Exit(CUtility::CTreeUIRoot* rootOrNull) {
    if (onClose) {
        // A copy: the callback may set a new onClose.
        std::function<void(bool)> close = onClose;
        // Runs while idleEarnType is still 0 and before the base routine takes the dialog away.
        close(_result);
    }
    zuUiGameLinks::set_idleEarnType(1);
    co_yield CTreeUINodeBase::Exit(rootOrNull);
}

// The answer can come much later, so the callback holds a reference to the dialog that it tests
// first, not a bare this; if the dialog is gone, the answer is dropped.
void zuUiIdleEarning::ViewAdvertisement() {
    engine::Ref<zuUiIdleEarning> self(this);
    zuUiServiceLinks::ShowAdvertisement([self](zuUiServiceLinks::AdResult result) {
        if (zuUiIdleEarning* dialog = self.get()) dialog->onAdvertisementResult(result);
    });
}

// Only Finished sets the result, so Skipped and Failed both reach onClose as false. It is set
// before leaving because Exit passes it on.
void zuUiIdleEarning::onAdvertisementResult(zuUiServiceLinks::AdResult result) {
    if (result == zuUiServiceLinks::AdResult::Finished) _result = true;
    CTreeUINodeBase::Exit();
}
