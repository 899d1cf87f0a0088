#pragma once
// Group opacity and input switches for an object and everything beneath it: alpha multiplies
// the opacity of every control drawn beneath; interactable false makes the selectables
// beneath non-interactable; blocksRaycasts false lets the pointer pass through the controls
// beneath. A group with ignoreParentGroups stops the groups above it from having a say.

#include "platform/object/Component.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class CanvasGroup : public Component {
public:
    std::string_view fullTypeName() const override { return "engine.ui.CanvasGroup"; }

    float alpha() const { return _alpha; }
    void set_alpha(float alpha) { _alpha = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha); }
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // What the enabled groups on the object and above it say.
    static float AlphaOf(const GameObject& object);
    static bool AllowsInteraction(const GameObject& object);
    static bool AllowsRaycasts(const GameObject& object);

private:
    float _alpha = 1;
};

}  // namespace engine::ui
