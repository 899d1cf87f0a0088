#pragma once
// Clips the controls beneath it to its own rectangle: they are drawn only inside it, and the
// pointer reaches them only there (a scroll view's viewport hides and shields the entries
// scrolled out of it).

#include "platform/math/Vector.h"
#include "platform/object/Component.h"
#include "platform/ui/Graphic.h"

namespace engine::ui {

class RectMask2D : public Component, public ICanvasRaycastFilter {
public:
    std::string_view fullTypeName() const override { return "engine.ui.RectMask2D"; }

    // The clipping rectangle in world space.
    Rect worldRect() const;
    bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* camera) const override;

protected:
    void Awake() override;
};

}  // namespace engine::ui
