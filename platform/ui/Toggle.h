#pragma once
// An on/off switch: a click (or Return while selected) flips it; every change of its value
// raises onValueChanged, also changes made from code through set_isOn. In a toggle group,
// switching one on switches the others off, and without allowSwitchOff the last one on stays
// on. The check mark graphic is enabled exactly while the toggle is on.

#include "platform/object/Object.h"
#include "platform/ui/Event.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace engine::ui {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    std::string_view fullTypeName() const override { return "engine.ui.Toggle"; }

    bool isOn() const { return _isOn; }
    void set_isOn(bool on) { set(on, true); }
    void SetIsOnWithoutNotify(bool on) { set(on, false); }

    Event<bool> onValueChanged;

    Graphic* graphic() const { return _graphic.get(); }
    void set_graphic(Graphic* graphic);
    ToggleGroup* group() const { return _group.get(); }
    void set_group(ToggleGroup* group);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

protected:
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void set(bool on, bool notify);
    void flip();
    void showCheckMark();

    bool _isOn = false;
    Ref<Graphic> _graphic;
    Ref<ToggleGroup> _group;
};

}  // namespace engine::ui
