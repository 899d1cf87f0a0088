/*
 * Answers size queries by polling the enabled layout elements on one object through a single
 * getter. It reads what the elements report now and runs no input pass, so stale inputs give stale
 * sizes.
 */
#include "platform/ui/layout/LayoutUtility.h"

#include <algorithm>

#include "platform/object/GameObject.h"
#include "platform/ui/layout/LayoutInterfaces.h"

namespace engine::ui {

float LayoutUtility::GetLayoutProperty(const RectTransform& rect,
                                       const std::function<float(const ILayoutElement&)>& property,
                                       float defaultValue) {
    float best = defaultValue;
    // Below the usual priority 0, so the first such element with an opinion replaces the default.
    int bestPriority = -1;
    for (Component* c : rect.gameObject().GetComponents<Component>()) {
        const auto* element = dynamic_cast<const ILayoutElement*>(c);
        if (!element || !c->isActiveAndEnabled()) continue;
        const int priority = element->layoutPriority();
        if (priority < bestPriority) continue;
        const float value = property(*element);
        // A negative value leaves bestPriority alone, so a silent element does not hide a lower
        // one. With 50 at priority 0, 30 at priority 1 and -1 at priority 2, the result is 30.
        if (value < 0) continue;
        if (priority > bestPriority) {
            best = value;
            bestPriority = priority;
        } else if (value > best) {
            best = value;
        }
    }
    return best;
}

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
    return axis == 0 ? GetLayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0)
                     : GetLayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
    const float preferred =
        axis == 0 ? GetLayoutProperty(
                        rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0)
                  : GetLayoutProperty(
                        rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0);
    // Minimum and preferred may come from different elements: minimum 80 and preferred 60 give 80.
    return std::max(GetMinSize(rect, axis), preferred);
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
    return axis == 0 ? GetLayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0)
                     : GetLayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0);
}

}  // namespace engine::ui
