#pragma once
// The base of controls that draw something on a canvas: a colour, whether it catches the
// pointer, and the state the renderer reads (opacity through groups, clipping by masks).

#include "platform/math/Vector.h"
#include "platform/object/Component.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

namespace engine::ui {

class Canvas;

// A component that can reject pointer hits on the controls beneath it (a mask).
class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* camera) const = 0;
};

class Graphic : public Component {
public:
    std::string_view fullTypeName() const override { return "engine.ui.Graphic"; }

    Color color() const { return _color; }
    virtual void set_color(Color color) { _color = color; }
    // Catches the pointer: the control is a target of raycasts (and blocks what lies beneath).
    bool raycastTarget = true;

    RectTransform& rectTransform() const;
    // The canvas it is drawn on: the nearest above it.
    Canvas* canvas() const;

    // The screen point falls on this control: inside its rectangle, with no group or mask
    // above turning the pointer away.
    virtual bool Raycast(Vector2 screenPoint, const Camera* camera) const;

    // For drawing: colour alpha times the groups' alpha, and the clipping of masks above
    // (false when nothing clips).
    float inheritedAlpha() const;
    bool GetClipRect(Rect& worldRect) const;

    // Its size may have changed: the layout around it runs again.
    void SetLayoutDirty();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

private:
    Color _color = Color::white();
};

}  // namespace engine::ui
