/*
 * Measures and places children for rows and columns alike. CalcAlongAxis combines the children's
 * sizes and stores the totals in the base class; SetChildrenAlongAxis reads those totals and the
 * same child list, so measuring an axis has to come before placing along it. Both ask childSizes
 * for a child's numbers, which keeps the two steps consistent.
 */
#include "platform/ui/layout/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/ui/layout/LayoutUtility.h"

namespace engine::ui {

namespace {

// Clamp that tolerates an upper bound below the lower one: the lower bound wins.
float ClampLoose(float value, float lo, float hi) {
    if (value < lo) return lo;
    if (value > hi) return hi;
    return value;
}

}  // namespace

// Without size control the child's current sizeDelta is both minimum and preferred, so its slot
// never shrinks below it. Force expand still makes such a slot flexible: the slot grows, the child
// does not.
void HorizontalOrVerticalLayoutGroup::childSizes(const RectTransform& child, int axis,
                                                 bool controlSize, bool forceExpand, float& min,
                                                 float& preferred, float& flexible) const {
    if (!controlSize) {
        const Vector2 size = child.sizeDelta();
        min = preferred = axis == 0 ? size.x : size.y;
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

// Along the stacking axis sizes add up; across it the largest child decides. With padding 5 + 5,
// spacing 10 and children preferring 50 and 70, a row prefers 10 + 60 + 80 - 10 = 140 in width;
// the same numbers across the stacking axis give 80.
void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float combinedPadding =
        static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True across the stacking direction: axis 1 of a row or axis 0 of a column.
    const bool alongOtherAxis = isVertical != (axis == 1);
    const auto& children = rectChildren();
    for (const RectTransform* child : children) {
        float min, preferred, flexible;
        childSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (alongOtherAxis) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing;
            totalPreferred += preferred + spacing;
            totalFlexible += flexible;
        }
    }
    // The loop adds a spacing after each child, one more than there are gaps. An empty group added
    // none, so it keeps just its padding.
    if (!alongOtherAxis && !children.empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    // Keeps preferred at or above minimum, which the interpolation in SetChildrenAlongAxis divides
    // by.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const Rect r = rectTransform().rect();
    const float size = axis == 0 ? r.width : r.height;
    const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float alignment = GetAlignmentOnAxis(axis);
    const float combinedPadding =
        static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const bool alongOtherAxis = isVertical != (axis == 1);
    const auto& children = rectChildren();
    const std::size_t n = children.size();
    // Reversal only changes the order in which children take their slots; sizes and totals stay
    // the same.
    auto childAt = [&](std::size_t i) -> RectTransform& {
        return *children[reverseArrangement ? n - 1 - i : i];
    };

    if (alongOtherAxis) {
        const float innerSize = size - combinedPadding;
        for (std::size_t i = 0; i < n; ++i) {
            RectTransform& child = childAt(i);
            float min, preferred, flexible;
            childSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
            // In an inner size of 100, a child preferring 60 gets 60, or the full 100 if it is
            // flexible. A minimum of 120 wins over both, and the child then overflows the group.
            const float required = ClampLoose(innerSize, min, flexible > 0 ? size : preferred);
            const float start = GetStartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                const float current = axis == 0 ? child.sizeDelta().x : child.sizeDelta().y;
                // The child keeps its size and is aligned within its slot: 40 in a slot of 100 at
                // alignment 0.5 moves in by 30.
                SetChildAlongAxis(child, axis, start + (required - current) * alignment);
            }
        }
        return;
    }

    float position = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float flexibleMultiplier = 0;
    const float surplus = size - GetTotalPreferredSize(axis);
    if (surplus > 0) {
        if (GetTotalFlexibleSize(axis) == 0) {
            // Nobody takes the surplus, so the children are aligned as one block. GetStartOffset
            // adds the padding itself, which is why it is subtracted here.
            position = GetStartOffset(axis, GetTotalPreferredSize(axis) - combinedPadding);
        } else if (GetTotalFlexibleSize(axis) > 0) {
            // Surplus per unit of flexible size: 60 left over and a total of 2 give 30, so a child
            // with flexible 1 grows by 30.
            flexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
        }
    }
    float minMaxLerp = 0;
    // Equal totals would divide by zero; there is then no range to shrink in. With minimum 100,
    // preferred 200 and size 150 the factor is 0.5, and a child between 20 and 60 gets 40. Below
    // the total minimum the factor stays 0 and the children overflow.
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis)) {
        minMaxLerp = std::clamp(
            (size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)),
            0.0f, 1.0f);
    }
    for (std::size_t i = 0; i < n; ++i) {
        RectTransform& child = childAt(i);
        float min, preferred, flexible;
        childSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        const float childSize =
            min + (preferred - min) * minMaxLerp + flexible * flexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(child, axis, position, childSize);
        } else {
            const float current = axis == 0 ? child.sizeDelta().x : child.sizeDelta().y;
            SetChildAlongAxis(child, axis, position + (childSize - current) * alignment);
        }
        position += childSize + spacing;
    }
}

std::uint64_t HorizontalOrVerticalLayoutGroup::settingsSignature() const {
    std::uint64_t h = HashFloat(spacing);
    for (bool b : {childForceExpandWidth, childForceExpandHeight, childControlWidth,
                   childControlHeight, reverseArrangement}) {
        h = HashMix(h, b);
    }
    // Along an axis the group does not size, its children's own sizes place them: a child
    // resized from code (an animated panel) moves its siblings.
    if (childControlWidth && childControlHeight) return h;
    // Walks the object's children directly, since the collected list is only as fresh as the last
    // measuring pass.
    for (const auto& child : gameObject().children()) {
        const RectTransform* rect = child->rectTransform();
        if (!rect) continue;
        if (!childControlWidth) h = HashMix(h, HashFloat(rect->sizeDelta().x));
        if (!childControlHeight) h = HashMix(h, HashFloat(rect->sizeDelta().y));
    }
    return h;
}

}  // namespace engine::ui
