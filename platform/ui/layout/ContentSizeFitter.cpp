/*
 * Turns the content's layout size into the size of the object's own rectangle, one axis per pass.
 * Enabling, disabling or a changed signature asks the rebuilder for a new layout, and both passes
 * end in the same helper, with axis 0 for width and 1 for height.
 */
#include "platform/ui/layout/ContentSizeFitter.h"

#include "platform/object/GameObject.h"
#include "platform/ui/layout/LayoutRebuilder.h"
#include "platform/ui/layout/LayoutUtility.h"

namespace engine::ui {

void ContentSizeFitter::Awake() {
    gameObject().EnsureRectTransform();
    StartWatching();
}

void ContentSizeFitter::OnEnable() {
    MarkLayoutDirty();
}
void ContentSizeFitter::OnDisable() {
    MarkLayoutDirty();
}

RectTransform& ContentSizeFitter::rectTransform() const {
    return gameObject().EnsureRectTransform();
}

void ContentSizeFitter::SetLayoutHorizontal() {
    HandleSelfFittingAlongAxis(0);
}
void ContentSizeFitter::SetLayoutVertical() {
    HandleSelfFittingAlongAxis(1);
}

void ContentSizeFitter::HandleSelfFittingAlongAxis(int axis) {
    const FitMode fit = axis == 0 ? horizontalFit : verticalFit;
    // The axis keeps whatever size it has; nothing is measured either.
    if (fit == FitMode::Unconstrained) return;
    RectTransform& rect = rectTransform();
    // The passes may be run on their own, outside a rebuild: bring the content's sizes up to date.
    LayoutRebuilder::CalculateInputs(rect, axis);
    const float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis)
                                               : LayoutUtility::GetPreferredSize(rect, axis);
    rect.SetSizeWithCurrentAnchors(axis, size);
}

std::uint64_t ContentSizeFitter::layoutSignature() const {
    // A component that is no longer alive gives a constant, before anything else is read from it.
    if (!control()->alive) return 0;
    // Only the enabled state and the two fit modes count; a change in the content does not alter
    // this signature.
    std::uint64_t h = HashMix(0, isActiveAndEnabled());
    h = HashMix(h, static_cast<std::uint64_t>(horizontalFit));
    return HashMix(h, static_cast<std::uint64_t>(verticalFit));
}

void ContentSizeFitter::MarkLayoutDirty() {
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

}  // namespace engine::ui
