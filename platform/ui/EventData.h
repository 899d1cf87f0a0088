#pragma once
// What the event system hands to controls: the base data (usable, the event system) and the
// pointer data of one press: where it went down, where it is, what it pressed and drags.

#include "platform/math/Vector.h"
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"
#include "platform/ui/RaycastResult.h"

namespace engine {
class Camera;
}

namespace engine::ui {

class EventSystem;

class BaseEventData {
public:
    explicit BaseEventData(EventSystem* eventSystem = nullptr) : _eventSystem(eventSystem) {}
    virtual ~BaseEventData() = default;

    EventSystem* eventSystem() const { return _eventSystem; }
    // A control that acted on the event marks it used.
    void Use() { _used = true; }
    bool used() const { return _used; }
    void Reset() { _used = false; }

private:
    EventSystem* _eventSystem;
    bool _used = false;
};

enum class PointerButton { Left, Right, Middle };

class PointerEventData : public BaseEventData {
public:
    using BaseEventData::BaseEventData;

    int pointerId = 0;
    PointerButton button = PointerButton::Left;
    Vector2 position;       // screen pixels, origin bottom left
    Vector2 delta;          // since the previous event of this pointer
    Vector2 pressPosition;  // where it went down
    Vector2 scrollDelta;

    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;

    Ref<GameObject> pointerPress;     // what takes the release (and the click)
    Ref<GameObject> rawPointerPress;  // what was hit, handler or not
    Ref<GameObject> pointerClick;     // the click handler found at the press
    Ref<GameObject> pointerDrag;      // the drag handler found at the press

    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    double clickTime = 0;

    // The cameras through which the press and the current position map onto their canvases
    // (nullptr for screen overlay canvases).
    const Camera* pressEventCamera = nullptr;
    const Camera* enterEventCamera = nullptr;

    bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

}  // namespace engine::ui
