/*
 * Provides what layout groups share: the list of children to arrange, the totals per axis,
 * alignment, and the placing of a child. The measuring passes refill the list, a derived group
 * then stores its totals through SetLayoutInputForAxis, and its placing passes use both. The
 * signature covers what should trigger a new layout, including the group's own size.
 */
#include "platform/ui/layout/LayoutGroup.h"

#include <cstdint>

#include "platform/object/GameObject.h"
#include "platform/ui/layout/LayoutRebuilder.h"

namespace engine::ui {

namespace {

// One active and enabled ignorer on the child is enough; disabled ones have no say.
bool IgnoresLayout(const GameObject& child) {
    for (Component* c : child.GetComponents<Component>()) {
        const auto* ignorer = dynamic_cast<const ILayoutIgnorer*>(c);
        if (ignorer && c->isActiveAndEnabled() && ignorer->ignoreLayout()) return true;
    }
    return false;
}

}  // namespace

void LayoutGroup::Awake() {
    gameObject().EnsureRectTransform();
    StartWatching();
}

void LayoutGroup::OnEnable() {
    MarkLayoutDirty();
}
void LayoutGroup::OnDisable() {
    MarkLayoutDirty();
}

RectTransform& LayoutGroup::rectTransform() const {
    return gameObject().EnsureRectTransform();
}

void LayoutGroup::collectChildren() {
    _rectChildren.clear();
    for (const auto& child : gameObject().children()) {
        // Inactive children take no space, and neither do those already due for destruction.
        if (!child->activeInHierarchy() || child->destroyRequested()) continue;
        RectTransform* rect = child->rectTransform();
        if (!rect || IgnoresLayout(*child)) continue;
        _rectChildren.push_back(rect);
    }
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    collectChildren();
}
// Collects again, so this pass does not depend on the horizontal one having run just before.
void LayoutGroup::CalculateLayoutInputVertical() {
    collectChildren();
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible,
                                        int axis) {
    (axis == 0 ? _totalMin.x : _totalMin.y) = totalMin;
    (axis == 0 ? _totalPreferred.x : _totalPreferred.y) = totalPreferred;
    (axis == 0 ? _totalFlexible.x : _totalFlexible.y) = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    return axis == 0 ? HorizontalFraction(childAlignment) : VerticalFractionFromTop(childAlignment);
}

// Takes the space without padding and returns a position that includes it. Width 200, padding 10 +
// 10 and 100 required leave a surplus of 80; centred, the start is 10 + 40 = 50. A negative
// surplus moves the start back, so content that is too large overflows according to its alignment.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required =
        requiredSpaceWithoutPadding +
        static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const Rect r = rectTransform().rect();
    const float available = axis == 0 ? r.width : r.height;
    const float surplus = available - required;
    return static_cast<float>(axis == 0 ? padding.left : padding.top) +
           surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position) const {
    const Vector2 size = child.sizeDelta();
    SetChildAlongAxis(child, axis, position, axis == 0 ? size.x : size.y);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position,
                                    float size) const {
    // With both anchors on the parent's top left corner, sizeDelta is the child's actual size and
    // positions count from that corner.
    child.setAnchorMin({0, 1});
    child.setAnchorMax({0, 1});
    Vector2 sizeDelta = child.sizeDelta();
    Vector2 anchored = child.anchoredPosition();
    const Vector2 pivot = child.pivot();
    if (axis == 0) {
        sizeDelta.x = size;
        anchored.x = position + size * pivot.x;
    } else {
        sizeDelta.y = size;
        // Positions grow downwards but y grows upwards, hence the signs: position 10, size 40 and
        // pivot 0.5 give -10 - 20 = -30.
        anchored.y = -position - size * (1 - pivot.y);
    }
    child.setSizeDelta(sizeDelta);
    child.setAnchoredPosition(anchored);
}

std::uint64_t LayoutGroup::layoutSignature() const {
    if (!control()->alive) return 0;
    std::uint64_t h = HashMix(0, isActiveAndEnabled());
    const Rect r = rectTransform().rect();
    h = HashMix(h, HashFloat(r.width));
    h = HashMix(h, HashFloat(r.height));
    h = HashMix(h, static_cast<std::uint64_t>(padding.left));
    h = HashMix(h, static_cast<std::uint64_t>(padding.right));
    h = HashMix(h, static_cast<std::uint64_t>(padding.top));
    h = HashMix(h, static_cast<std::uint64_t>(padding.bottom));
    h = HashMix(h, static_cast<std::uint64_t>(childAlignment));
    h = HashMix(h, settingsSignature());
    for (const auto& child : gameObject().children()) {
        // Pointers are mixed in hierarchy order, so adding, removing or reordering children
        // changes the signature.
        h = HashMix(h, reinterpret_cast<std::uintptr_t>(child.get()));
        h = HashMix(h, child->activeSelf());
    }
    return h;
}

void LayoutGroup::MarkLayoutDirty() {
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

}  // namespace engine::ui
