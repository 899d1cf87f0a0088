#pragma once
// A canvas's pointer-input receiver: finds the controls of its canvas under a screen point.
// Switched off (set_enabled(false)), the canvas receives no pointer input at all: a panel in
// transition, or a canvas that never takes the pointer. A nested canvas with its own
// receiver answers for itself; one without is covered by this one.

#include <vector>

#include "platform/object/Component.h"
#include "platform/ui/RaycastResult.h"

namespace engine::ui {

class Canvas;
class PointerEventData;

class GraphicRaycaster : public Component {
public:
    std::string_view fullTypeName() const override { return "engine.ui.GraphicRaycaster"; }

    Canvas* canvas() const;
    // Appends the hits, unsorted; depth counts the drawing order inside the canvas.
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;

    // Enabled receivers of active objects.
    static const std::vector<GraphicRaycaster*>& all();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine::ui
