/*
 * Reads and writes a shop entry's labels through its layout references and runs its purchase. No
 * sold-out flag is stored: the panel's visibility is the state, which the purchase answer reads
 * back to decide whether the button opens again.
 */
#include "ui/shop/zuUiBillItem.h"

#include "framework/runtime/Debug.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/shop/zuUiShopLinks.h"

namespace {

// An empty optional means the control is missing, while a label without text gives an empty
// string.
std::optional<std::string> textOf(const engine::Ref<engine::ui::Text>& control) {
    if (const engine::ui::Text* label = control.get()) return label->text();
    return std::nullopt;
}
void write(const engine::Ref<engine::ui::Text>& control, std::string text) {
    if (engine::ui::Text* label = control.get()) label->set_text(std::move(text));
}

}  // namespace

std::optional<std::string> zuUiBillItem::description() const {
    return textOf(_description);
}
void zuUiBillItem::set_description(std::string text) {
    write(_description, std::move(text));
}
std::optional<std::string> zuUiBillItem::rawPrice() const {
    return textOf(_rawPrice);
}
void zuUiBillItem::set_rawPrice(std::string text) {
    write(_rawPrice, std::move(text));
}
std::optional<std::string> zuUiBillItem::finalPrice() const {
    return textOf(_finalPrice);
}
void zuUiBillItem::set_finalPrice(std::string text) {
    write(_finalPrice, std::move(text));
}

bool zuUiBillItem::isSoldOut() const {
    // Visibility in the hierarchy counts, so a panel under an inactive parent reads as not sold
    // out.
    const engine::GameObject* panel = _pnSoldOut.get();
    return panel && panel->activeInHierarchy();
}

void zuUiBillItem::set_isSoldOut(bool soldOut) {
    engine::GameObject* panel = _pnSoldOut.get();
    if (!panel) return;
    panel->SetActive(soldOut);
    // The sold-out label takes the price's place: the price under it would show through.
    if (engine::ui::Button* button = _btnPurchase.get()) {
        button->set_interactable(!soldOut);
        button->gameObject().SetActive(!soldOut);
    }
}

void zuUiBillItem::Purchase() {
    CUtility::Debug::LogFormat("{0} : {1}", kTypeName, "void Purchase()");
    // Disabled before the request, because an answer arriving within the call would otherwise be
    // overwritten and leave the button off.
    if (engine::ui::Button* button = _btnPurchase.get()) button->set_interactable(false);
    // The answer may come after this entry is destroyed; the reference then tests false, where a
    // captured raw pointer would dangle.
    const engine::Ref<zuUiBillItem> self(this);
    zuUiShopLinks::Purchase(_productId, [self](bool) {
        if (!self) return;
        // A promotion that this purchase sold out stays closed.
        if (engine::ui::Button* button = self->_btnPurchase.get())
            button->set_interactable(!self->isSoldOut());
    });
}

// Only visibility changes; the label keeps its text.
void zuUiBillItem::ShowRawPrice(bool isOn) {
    if (engine::ui::Text* label = _rawPrice.get()) label->gameObject().SetActive(isOn);
}
