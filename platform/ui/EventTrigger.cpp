/*
 * Each handler method forwards its event to raise with the matching type, and raise invokes the
 * listener lists kept per type. Pointer events run two lists, the pointer one and then the base
 * one; selection and key events run the base list alone.
 */
#include "platform/ui/EventTrigger.h"

#include <string>

#include "platform/log/Log.h"

namespace engine::ui {

namespace {

constexpr std::size_t Index(EventTriggerType type) {
    return static_cast<std::size_t>(type);
}

}  // namespace

Event<PointerEventData&>& EventTrigger::pointer(EventTriggerType type) {
    const std::size_t i = Index(type);
    // The enum's order matters here: Scroll is 8, the last pointer type, and Select is 9, so one
    // comparison with kPointerTypes separates them.
    if (i < kPointerTypes) return _pointer[i];
    Log::Warning(std::string(fullTypeName()) + " : event type " + std::to_string(i) +
                 " carries no pointer data; its actions are bound through base()");
    return _neverRaised;
}

Event<BaseEventData&>& EventTrigger::base(EventTriggerType type) {
    const std::size_t i = Index(type);
    // A value outside the enum is clamped to index 12, keeping the access inside the array.
    return _base[i < kTypes ? i : kTypes - 1];
}

void EventTrigger::raise(EventTriggerType type, PointerEventData& eventData) {
    // The index is not checked, so this overload must be given pointer types only. Both lists get
    // the same data object, so a Use() in the first shows in the second; an exception from the
    // first skips the second.
    _pointer[Index(type)].Invoke(eventData);
    _base[Index(type)].Invoke(eventData);
}

void EventTrigger::raise(EventTriggerType type, BaseEventData& eventData) {
    _base[Index(type)].Invoke(eventData);
}

void EventTrigger::OnPointerDown(PointerEventData& e) {
    raise(EventTriggerType::PointerDown, e);
}
void EventTrigger::OnPointerUp(PointerEventData& e) {
    raise(EventTriggerType::PointerUp, e);
}
void EventTrigger::OnPointerClick(PointerEventData& e) {
    raise(EventTriggerType::PointerClick, e);
}
void EventTrigger::OnInitializePotentialDrag(PointerEventData& e) {
    raise(EventTriggerType::InitializePotentialDrag, e);
}
void EventTrigger::OnBeginDrag(PointerEventData& e) {
    raise(EventTriggerType::BeginDrag, e);
}
void EventTrigger::OnDrag(PointerEventData& e) {
    raise(EventTriggerType::Drag, e);
}
void EventTrigger::OnEndDrag(PointerEventData& e) {
    raise(EventTriggerType::EndDrag, e);
}
void EventTrigger::OnDrop(PointerEventData& e) {
    raise(EventTriggerType::Drop, e);
}
void EventTrigger::OnScroll(PointerEventData& e) {
    raise(EventTriggerType::Scroll, e);
}
void EventTrigger::OnSelect(BaseEventData& e) {
    raise(EventTriggerType::Select, e);
}
void EventTrigger::OnDeselect(BaseEventData& e) {
    raise(EventTriggerType::Deselect, e);
}
void EventTrigger::OnSubmit(BaseEventData& e) {
    raise(EventTriggerType::Submit, e);
}
void EventTrigger::OnCancel(BaseEventData& e) {
    raise(EventTriggerType::Cancel, e);
}

}  // namespace engine::ui
