#pragma once
// A button: raises onClick when clicked (pressed and released on it without dragging away)
// or submitted (Return while selected), if it is active and interactable.

#include "platform/ui/Event.h"
#include "platform/ui/Selectable.h"

namespace engine::ui {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    std::string_view fullTypeName() const override { return "engine.ui.Button"; }

    Event<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

private:
    void press(BaseEventData& eventData);
};

}  // namespace engine::ui
