/*
 * Reads and writes the dialog's message through its text control, tolerating a missing one, and
 * hands both tree transitions to the base class without steps of its own.
 */
#include "ui/panels/zuUiVersionCut.h"

#include <utility>

#include "platform/ui/Text.h"

std::string zuUiVersionCut::description() const {
    const engine::ui::Text* text = _description.get();
    return text ? text->text() : std::string();
}

void zuUiVersionCut::set_description(std::string text) {
    if (engine::ui::Text* control = _description.get()) control->set_text(std::move(text));
}

engine::Routine zuUiVersionCut::Enter() {
    co_yield CTreeUINodeBase::Enter();
}

engine::Routine zuUiVersionCut::Exit(CUtility::CTreeUIRoot* rootOrNull) {
    co_yield CTreeUINodeBase::Exit(rootOrNull);
}
