/*
 * Tracks whether a control is enabled, pressed and focused, and derives its shown state from these
 * flags on request. Focus itself belongs to the event system: Select and OnPointerDown ask for it,
 * and OnSelect and OnDeselect record the outcome. Enabling adds the control to a shared list and
 * disabling takes it out, so the raw pointers there depend on that pairing.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/object/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventData.h"
#include "platform/ui/EventSystem.h"

namespace engine::ui {

namespace {

std::vector<Selectable*>& registry() {
    static std::vector<Selectable*> list;
    return list;
}

// Clears the selection only if this object holds it, leaving another control's focus alone.
void GiveUpFocus(Selectable& s) {
    EventSystem* es = EventSystem::current();
    if (es && es->currentSelectedGameObject() == &s.gameObject())
        es->SetSelectedGameObject(nullptr);
}

}  // namespace

const std::vector<Selectable*>& Selectable::allSelectables() {
    return registry();
}

void Selectable::Awake() {
    gameObject().EnsureRectTransform();
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    registry().push_back(this);
}

void Selectable::OnDisable() {
    std::erase(registry(), this);
    _pointerDown = false;
    // A hidden control cannot keep keyboard focus (disabled, it hears no deselect event).
    GiveUpFocus(*this);
    _hasSelection = false;
}

void Selectable::set_interactable(bool interactable) {
    if (_interactable == interactable) return;
    _interactable = interactable;
    if (!interactable) {
        // Otherwise a control switched back on before the release would show as pressed.
        _pointerDown = false;
        GiveUpFocus(*this);
    }
}

bool Selectable::IsInteractable() const {
    return _interactable && CanvasGroup::AllowsInteraction(gameObject());
}

// The order is the priority: a focused control being held shows Pressed, and a blocked one shows
// Disabled whatever its flags.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (_pointerDown) return SelectionState::Pressed;
    if (_hasSelection) return SelectionState::Selected;
    return SelectionState::Normal;
}

void Selectable::Select() {
    EventSystem* es = EventSystem::current();
    if (!es || es->alreadySelecting()) return;
    es->SetSelectedGameObject(&gameObject());
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !IsInteractable()) return;
    if (navigation != Navigation::None && eventData.eventSystem()) {
        eventData.eventSystem()->SetSelectedGameObject(&gameObject(), &eventData);
    }
    _pointerDown = true;
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    // Interactability is not checked here, so a release still ends the press on a control blocked
    // meanwhile.
    if (eventData.button != PointerButton::Left) return;
    _pointerDown = false;
}

void Selectable::OnSelect(BaseEventData&) {
    _hasSelection = true;
}

void Selectable::OnDeselect(BaseEventData&) {
    _hasSelection = false;
}

}  // namespace engine::ui
