/*
 * Answers what the raycaster and the renderer ask of a drawn control by walking up its ancestors:
 * whether a point hits it, how opaque it is and which rectangle clips it. Enabling, disabling or
 * reparenting it marks the layout for a rebuild.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>

#include "platform/object/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectUtility.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/layout/LayoutRebuilder.h"

namespace engine::ui {

void Graphic::Awake() {
    gameObject().EnsureRectTransform();
}

void Graphic::OnEnable() {
    UiSystem::EnsureHooks();
    SetLayoutDirty();
}

void Graphic::OnDisable() {
    SetLayoutDirty();
}

void Graphic::OnTransformParentChanged() {
    SetLayoutDirty();
}

RectTransform& Graphic::rectTransform() const {
    return gameObject().EnsureRectTransform();
}

Canvas* Graphic::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

void Graphic::SetLayoutDirty() {
    // Without a RectTransform there is nothing to lay out, and this call does not create one.
    if (RectTransform* rect = gameObject().rectTransform())
        LayoutRebuilder::MarkLayoutForRebuild(*rect);
}

bool Graphic::Raycast(Vector2 screenPoint, const Camera* camera) const {
    if (!RectUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint, camera))
        return false;
    if (!CanvasGroup::AllowsRaycasts(gameObject())) return false;
    // The walk starts at the control itself, so a filter on the same object can reject the hit
    // too. One active filter saying no is enough.
    for (const GameObject* o = &gameObject(); o; o = o->parent()) {
        for (Component* c : o->GetComponents<Component>()) {
            const auto* filter = dynamic_cast<const ICanvasRaycastFilter*>(c);
            if (filter && c->isActiveAndEnabled() &&
                !filter->IsRaycastLocationValid(screenPoint, camera)) {
                return false;
            }
        }
    }
    return true;
}

float Graphic::inheritedAlpha() const {
    return _color.a * CanvasGroup::AlphaOf(gameObject());
}

bool Graphic::GetClipRect(Rect& worldRect) const {
    bool clipped = false;
    // Clipping starts at the parent: a mask does not clip the graphic on its own object. When no
    // mask is found, worldRect is left untouched.
    for (const GameObject* o = gameObject().parent(); o; o = o->parent()) {
        const RectMask2D* mask = o->GetComponent<RectMask2D>();
        if (!mask || !mask->isActiveAndEnabled()) continue;
        const Rect r = mask->worldRect();
        if (!clipped) {
            worldRect = r;
            clipped = true;
            continue;
        }
        const float x0 = std::max(worldRect.x, r.x), y0 = std::max(worldRect.y, r.y);
        const float x1 = std::min(worldRect.x + worldRect.width, r.x + r.width);
        const float y1 = std::min(worldRect.y + worldRect.height, r.y + r.height);
        // Masks spanning x 0 to 100 and 60 to 140 leave 60 to 100, a width of 40. Masks that do
        // not overlap would give a negative size, so it is held at 0; the result is still true,
        // with an empty rectangle.
        worldRect = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    return clipped;
}

}  // namespace engine::ui
