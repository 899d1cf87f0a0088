/*
 * Sends left clicks and submits through one check before raising onClick.
 */
#include "platform/ui/Button.h"

#include "platform/ui/EventData.h"

namespace engine::ui {

void Button::press(BaseEventData& eventData) {
    // A refused press leaves the event unused.
    if (!IsActive() || !IsInteractable()) return;
    eventData.Use();
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
    // Other buttons return without using it.
    if (eventData.button != PointerButton::Left) return;
    press(eventData);
}

void Button::OnSubmit(BaseEventData& eventData) {
    press(eventData);
}

}  // namespace engine::ui
