#pragma once
// Toggles of which at most one is on (radio buttons).

#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace engine::ui {

class Toggle;

class ToggleGroup : public Component {
public:
    std::string_view fullTypeName() const override { return "engine.ui.ToggleGroup"; }

    // The last toggle on may be switched off, leaving none on.
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);

private:
    friend class Toggle;
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    void NotifyToggleOn(Toggle& toggle, bool notify);

    std::vector<Ref<Toggle>> _toggles;
};

}  // namespace engine::ui
