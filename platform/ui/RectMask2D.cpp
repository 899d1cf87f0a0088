/*
 * Answers from the object's own rectangle, fetched anew on each call, so moving or resizing the
 * mask needs no update here; the pointer test works in local space.
 */
#include "platform/ui/RectMask2D.h"

#include "platform/object/GameObject.h"
#include "platform/ui/RectUtility.h"

namespace engine::ui {

void RectMask2D::Awake() {
    gameObject().EnsureRectTransform();
}

Rect RectMask2D::worldRect() const {
    return gameObject().EnsureRectTransform().worldRect();
}

bool RectMask2D::IsRaycastLocationValid(Vector2 screenPoint, const Camera* camera) const {
    return RectUtility::RectangleContainsScreenPoint(gameObject().EnsureRectTransform(),
                                                     screenPoint, camera);
}

}  // namespace engine::ui
