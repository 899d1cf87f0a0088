#pragma once
// Binds actions to the pointer, selection and key events of its object: what a layout uses to
// hook one component's handlers to the events of another object (an on-screen stick's drag
// handlers to its area).
//
//   auto* trigger = area->AddComponent<engine::ui::EventTrigger>();
//   trigger->pointer(EventTriggerType::Drag).AddListener(stick, [stick](PointerEventData& e) {
//       stick->OnDrag(e);
//   });
//
// Like any handler it takes every kind of event it implements, bound or not: a drag on it does
// not reach a scroll view above it, and a press on it stops there.

#include <array>
#include <cstddef>

#include "platform/object/Component.h"
#include "platform/ui/Event.h"
#include "platform/ui/EventData.h"
#include "platform/ui/EventInterfaces.h"

namespace engine::ui {

enum class EventTriggerType {
    // Pointer events: their actions receive the PointerEventData.
    PointerDown,
    PointerUp,
    PointerClick,
    InitializePotentialDrag,
    BeginDrag,
    Drag,
    EndDrag,
    Drop,
    Scroll,
    // Selection and keys: their actions receive the BaseEventData.
    Select,
    Deselect,
    Submit,
    Cancel,
};

class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public ISubmitHandler,
                     public ICancelHandler {
public:
    static constexpr std::size_t kPointerTypes = 9;
    static constexpr std::size_t kTypes = 13;

    std::string_view fullTypeName() const override { return "engine.ui.EventTrigger"; }

    // The actions of a pointer event type. Asked for another type, it warns and hands out a
    // list that is never raised (those take base()).
    Event<PointerEventData&>& pointer(EventTriggerType type);
    // The actions of any type; pointer events reach them too, after the pointer actions.
    Event<BaseEventData&>& base(EventTriggerType type);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnDrop(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnCancel(BaseEventData& eventData) override;

private:
    void raise(EventTriggerType type, PointerEventData& eventData);
    void raise(EventTriggerType type, BaseEventData& eventData);

    std::array<Event<PointerEventData&>, kPointerTypes> _pointer;
    std::array<Event<BaseEventData&>, kTypes> _base;
    Event<PointerEventData&> _neverRaised;
};

}  // namespace engine::ui
