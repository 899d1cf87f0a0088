#include "ui/panels/zuUiDisplayItem.h"

#include "platform/object/GameObject.h"

// A rectangle set by the layout wins over the object's own.
void zuUiDisplayItem::Awake() {
    if (!_rectTransform) _rectTransform = gameObject().rectTransform();
}
