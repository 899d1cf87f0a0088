/*
 * Each change of a toggle's value goes through set, which stores the value, lets the group react,
 * updates the graphic and raises the event last. Clicks and submits reach it by way of flip. When
 * a toggle goes on, the group calls set(false) on the other members that are on; the new one is
 * already on by then, so none of them is forced back on.
 */
#include "platform/ui/Toggle.h"

#include <algorithm>

#include "platform/ui/EventData.h"
#include "platform/ui/ToggleGroup.h"

namespace engine::ui {

void Toggle::set_graphic(Graphic* graphic) {
    _graphic = graphic;
    showCheckMark();
}

void Toggle::set_group(ToggleGroup* group) {
    // Leaving comes first, so that setting the same group again re-registers the toggle instead of
    // losing it.
    if (ToggleGroup* old = _group.get()) old->Unregister(*this);
    _group = group;
    if (group) {
        group->Register(*this);
        // A toggle that joins while on wins over the member that was on.
        if (_isOn && group->isActiveAndEnabled()) group->NotifyToggleOn(*this, true);
    }
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = _group.get()) g->Unregister(*this);
}

void Toggle::set(bool on, bool notify) {
    const bool previous = _isOn;
    _isOn = on;
    ToggleGroup* g = _group.get();
    if (g && g->isActiveAndEnabled() && IsActive()) {
        // With A the only one on and allowSwitchOff false, switching A off finds none on and turns
        // it back on; previous then equals _isOn, so no event is raised.
        if (_isOn || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            _isOn = true;
            g->NotifyToggleOn(*this, notify);
        }
    }
    showCheckMark();
    if (previous != _isOn && notify) onValueChanged.Invoke(_isOn);
}

void Toggle::showCheckMark() {
    if (Graphic* g = _graphic.get()) g->set_enabled(_isOn);
}

void Toggle::flip() {
    if (!IsActive() || !IsInteractable()) return;
    set_isOn(!_isOn);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !IsActive() || !IsInteractable()) return;
    eventData.Use();
    flip();
}

void Toggle::OnSubmit(BaseEventData& eventData) {
    if (!IsActive() || !IsInteractable()) return;
    eventData.Use();
    flip();
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(_toggles.begin(), _toggles.end(),
                       [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (const auto& t : _toggles) {
        if (t && t->isOn()) on.push_back(t.get());
    }
    return on;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool allowed = allowSwitchOff;
    // Otherwise set would turn the last toggle back on.
    allowSwitchOff = true;
    // A copy, because handlers raised by set may change the membership.
    for (const auto& t : std::vector<Ref<Toggle>>(_toggles)) {
        if (Toggle* toggle = t.get()) toggle->set(false, notify);
    }
    allowSwitchOff = allowed;
}

void ToggleGroup::Register(Toggle& toggle) {
    if (std::none_of(_toggles.begin(), _toggles.end(),
                     [&](const Ref<Toggle>& t) { return t.get() == &toggle; })) {
        _toggles.emplace_back(&toggle);
    }
}

void ToggleGroup::Unregister(Toggle& toggle) {
    // Empty references are dropped along the way.
    std::erase_if(_toggles, [&](const Ref<Toggle>& t) { return !t || t.get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    for (const auto& t : std::vector<Ref<Toggle>>(_toggles)) {
        Toggle* other = t.get();
        if (other && other != &toggle && other->isOn()) other->set(false, notify);
    }
}

}  // namespace engine::ui
