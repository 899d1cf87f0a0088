#pragma once
// The base of controls the player can operate: interactable or not (its own switch and every
// canvas group above), the state it shows (normal, pressed, selected, disabled) and keyboard
// focus: pressing it selects it, and the event system sends the selected control the keys.

#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/ui/EventInterfaces.h"
#include "platform/ui/Graphic.h"

namespace engine::ui {

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
    // None: pressing it does not take keyboard focus.
    enum class Navigation { None, Automatic };

    std::string_view fullTypeName() const override { return "engine.ui.Selectable"; }

    bool interactable() const { return _interactable; }
    // Losing interactability also gives up keyboard focus.
    void set_interactable(bool interactable);
    // Its own switch and every canvas group above allow it.
    bool IsInteractable() const;
    bool IsActive() const { return isActiveAndEnabled(); }

    Navigation navigation = Navigation::Automatic;
    // What the renderer tints for the state; the graphic on the same object unless set.
    Ref<Graphic> targetGraphic;

    SelectionState currentSelectionState() const;
    bool isPointerDown() const { return _pointerDown; }
    bool hasSelection() const { return _hasSelection; }

    // Takes keyboard focus.
    virtual void Select();

    // Enabled selectables of active objects.
    static const std::vector<Selectable*>& allSelectables();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool _interactable = true;
    bool _pointerDown = false;
    bool _hasSelection = false;
};

}  // namespace engine::ui
