/*
 * Feeds the element's settings into the per-frame layout watch, so that changing a field is enough
 * to have the layout rebuilt.
 */
#include "platform/ui/layout/LayoutElement.h"

#include "platform/object/GameObject.h"
#include "platform/ui/layout/LayoutRebuilder.h"

namespace engine::ui {

void LayoutElement::Awake() {
    gameObject().EnsureRectTransform();
    StartWatching();
}

std::uint64_t LayoutElement::layoutSignature() const {
    // Nothing else is read once the component is no longer alive.
    if (!control()->alive) return 0;
    std::uint64_t h = HashMix(0, isActiveAndEnabled());
    h = HashMix(h, ignore);
    for (float v : {minWidthValue, minHeightValue, preferredWidthValue, preferredHeightValue,
                    flexibleWidthValue, flexibleHeightValue}) {
        h = HashMix(h, HashFloat(v));
    }
    return HashMix(h, static_cast<std::uint64_t>(priority));
}

void LayoutElement::MarkLayoutDirty() {
    // Does nothing on an object without a rectangle, rather than creating one as Awake does.
    if (RectTransform* rect = gameObject().rectTransform())
        LayoutRebuilder::MarkLayoutForRebuild(*rect);
}

}  // namespace engine::ui
