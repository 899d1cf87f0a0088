#pragma once
// One control under a screen point, as a canvas's raycaster found it.

#include "platform/math/Vector.h"
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"

namespace engine::ui {

class GraphicRaycaster;

struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<GraphicRaycaster> module;
    int sortingOrder = 0;  // of the canvas the control is drawn in
    int depth = 0;         // drawing order inside that canvas: higher is on top
    Vector2 screenPosition;
    Vector3 worldPosition;

    bool isValid() const { return static_cast<bool>(gameObject); }
};

}  // namespace engine::ui
