/*
 * Turns raw pointer events into handler calls on game objects. Process finds the record of the
 * event's pointer and passes it to press, move, release or scroll; these raycast for the control
 * under the pointer and keep the gesture's targets in the record's PointerEventData. That data is
 * shared by all steps of a gesture, so what press stores there decides what move and release do.
 * Handlers run in the middle of these steps and may change the targets, so targets are read again
 * where a later step depends on them.
 */
#include "platform/ui/PointerInputModule.h"

#include <vector>

#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventInterfaces.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/GraphicRaycaster.h"

namespace engine::ui {

namespace {

constexpr double kDoubleClickSeconds = 0.3;

const Camera* CameraOf(const RaycastResult& hit) {
    const GraphicRaycaster* module = hit.module.get();
    const Canvas* canvas = module ? module->canvas() : nullptr;
    return canvas ? canvas->eventCamera() : nullptr;
}

}  // namespace

PointerInputModule::Record& PointerInputModule::record(int id) {
    Record& r = _pointers[id];
    // The data is made once and then kept between gestures, which lets press compare with the
    // click time and count of the press before.
    if (!r.data) {
        r.data = std::make_unique<PointerEventData>(&_eventSystem);
        r.data->pointerId = id;
    }
    return r;
}

const PointerEventData* PointerInputModule::pointer(int id) const {
    auto it = _pointers.find(id);
    // Null for a pointer that has had no event yet.
    return it == _pointers.end() ? nullptr : it->second.data.get();
}

bool PointerInputModule::anyPressed() const {
    for (const auto& [id, r] : _pointers) {
        if (r.pressed) return true;
    }
    return false;
}

bool PointerInputModule::anyPressedOverControl() const {
    for (const auto& [id, r] : _pointers) {
        if (r.pressed && r.data->pointerCurrentRaycast.isValid()) return true;
    }
    return false;
}

void PointerInputModule::raycast(PointerEventData& data) {
    std::vector<RaycastResult> hits;
    _eventSystem.RaycastAll(data, hits);
    // The first hit counts as the topmost one; with no hits an empty result replaces the old one,
    // so no stale control remains.
    data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    data.enterEventCamera = CameraOf(data.pointerCurrentRaycast);
}

void PointerInputModule::Process(const InputEvent& event) {
    Record& r = record(event.pointerId);
    PointerEventData& data = *r.data;
    switch (event.type) {
        case InputEvent::Type::PointerDown:
            // A second press without a release first ends the old gesture, at its old position, so
            // its pressed control still hears the release.
            if (r.pressed) release(r);
            data.delta = {};
            data.position = event.position;
            press(r);
            break;
        case InputEvent::Type::PointerMove:
            move(r, event.position);
            break;
        case InputEvent::Type::PointerUp:
            if (!r.pressed) break;
            // The last stretch of the way counts as a move, so it can still start or continue a
            // drag before the release ends it.
            move(r, event.position);
            release(r);
            break;
        case InputEvent::Type::Scroll:
            data.position = event.position;
            data.scrollDelta = event.scrollDelta;
            scroll(data);
            // The scroll step belongs to this event alone and must not show up in later handler
            // calls.
            data.scrollDelta = {};
            break;
        default:
            break;
    }
}

void PointerInputModule::press(Record& r) {
    PointerEventData& data = *r.data;
    data.Reset();
    data.pressPosition = data.position;
    data.eligibleForClick = true;
    data.useDragThreshold = true;
    data.dragging = false;
    raycast(data);
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    data.pressEventCamera = data.enterEventCamera;
    r.pressed = true;

    GameObject* over = data.pointerCurrentRaycast.gameObject.get();
    // Pressing anything that cannot take the selection clears it.
    if (ExecuteEvents::GetEventHandler<ISelectHandler>(over) !=
        _eventSystem.currentSelectedGameObject()) {
        _eventSystem.SetSelectedGameObject(nullptr, &data);
    }
    GameObject* pressed =
        ExecuteEvents::ExecuteHierarchy(over, data, &IPointerDownHandler::OnPointerDown);
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    // Without a press handler the click handler stands in, so it hears the release and its clicks
    // can be counted.
    if (!pressed) pressed = clickHandler;

    const double now = Time::unscaledTime();
    // Time runs from press to press on the same object. Presses at 10.0 and 10.2 s give a count of
    // 2; a third at 10.6 s comes 0.4 s later and starts again at 1.
    if (pressed && pressed == r.lastPress.get() && now - data.clickTime < kDoubleClickSeconds) {
        ++data.clickCount;
    } else {
        data.clickCount = 1;
    }
    data.clickTime = now;
    data.pointerPress = pressed;
    data.rawPointerPress = over;
    data.pointerClick = clickHandler;
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    if (GameObject* drag = data.pointerDrag.get()) {
        ExecuteEvents::Execute(drag, data,
                               &IInitializePotentialDragHandler::OnInitializePotentialDrag);
    }
}

void PointerInputModule::move(Record& r, Vector2 position) {
    PointerEventData& data = *r.data;
    data.delta = position - data.position;
    data.position = position;
    // Hovering only updates the position and delta; no handler is called and no raycast made.
    if (!r.pressed) return;
    GameObject* drag = data.pointerDrag.get();
    if (!drag) return;
    if (!data.dragging) {
        const float moved = (data.position - data.pressPosition).magnitude();
        // With a threshold of 10, a press at (100, 100) moved to (106, 108) has gone exactly 10
        // pixels and starts the drag. The distance is measured from the press, so small steps add
        // up.
        if (data.useDragThreshold && moved < static_cast<float>(_eventSystem.pixelDragThreshold))
            return;
        raycast(data);
        ExecuteEvents::Execute(drag, data, &IBeginDragHandler::OnBeginDrag);
        data.dragging = true;
        _eventSystem._lastBeginDrag = {drag, drag->instanceId(), data.used(),
                                       _eventSystem._lastBeginDrag.serial + 1};
        // The begin handler may have passed the drag to another object or dropped it.
        drag = data.pointerDrag.get();
        if (!drag) return;
    }
    // An object that handles both press and drag keeps its press, so a release over it can still
    // click after a drag.
    if (data.pointerPress.get() != drag) {
        // The drag takes over: the pressed control lets go and will not be clicked.
        if (GameObject* pressed = data.pointerPress.get()) {
            ExecuteEvents::Execute(pressed, data, &IPointerUpHandler::OnPointerUp);
        }
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    // A release without further movement gets here through move with a zero delta and sends no
    // drag.
    if (!data.delta.x && !data.delta.y) return;
    ExecuteEvents::Execute(drag, data, &IDragHandler::OnDrag);
}

void PointerInputModule::release(Record& r) {
    PointerEventData& data = *r.data;
    // Cleared before any handler runs, so a Cancel called from one skips this record instead of
    // ending the gesture twice.
    r.pressed = false;
    raycast(data);
    GameObject* over = data.pointerCurrentRaycast.gameObject.get();
    // Null if a drag took over the press, so the next press then starts a new click count.
    r.lastPress = data.pointerPress;
    if (GameObject* pressed = data.pointerPress.get()) {
        ExecuteEvents::Execute(pressed, data, &IPointerUpHandler::OnPointerUp);
    }
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    GameObject* click = data.pointerClick.get();
    // The click needs the same click handler under the pointer at press and release; sliding off
    // the control and letting go does not click.
    if (click && click == clickHandler && data.eligibleForClick) {
        data.Reset();
        // Read before the handler runs, because the click may destroy the object and the id is
        // still recorded afterwards.
        const std::uint64_t id = click->instanceId();
        const Ref<GameObject> clicked = click;
        ExecuteEvents::Execute(click, data, &IPointerClickHandler::OnPointerClick);
        _eventSystem._lastClick = {clicked, id, data.used(), _eventSystem._lastClick.serial + 1};
    } else if (data.dragging && over) {
        ExecuteEvents::ExecuteHierarchy(over, data, &IDropHandler::OnDrop);
    }
    // The end of the drag comes after the drop, and the dragging flag is still set while both
    // handlers run.
    if (GameObject* drag = data.pointerDrag.get(); drag && data.dragging) {
        ExecuteEvents::Execute(drag, data, &IEndDragHandler::OnEndDrag);
    }
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.pointerClick = nullptr;
    data.pointerDrag = nullptr;
    data.dragging = false;
}

void PointerInputModule::scroll(PointerEventData& data) {
    raycast(data);
    GameObject* over = data.pointerCurrentRaycast.gameObject.get();
    data.Reset();
    ExecuteEvents::ExecuteHierarchy(over, data, &IScrollHandler::OnScroll);
}

void PointerInputModule::Cancel() {
    for (auto& [id, r] : _pointers) {
        if (!r.pressed) continue;
        PointerEventData& data = *r.data;
        // The release and the end of the drag are sent without a raycast, click or drop, and only
        // to pointers that are pressed.
        if (GameObject* pressed = data.pointerPress.get()) {
            ExecuteEvents::Execute(pressed, data, &IPointerUpHandler::OnPointerUp);
        }
        if (GameObject* drag = data.pointerDrag.get(); drag && data.dragging) {
            ExecuteEvents::Execute(drag, data, &IEndDragHandler::OnEndDrag);
        }
        r.pressed = false;
        data.pointerPress = data.rawPointerPress = data.pointerClick = data.pointerDrag = nullptr;
        data.dragging = false;
        data.eligibleForClick = false;
    }
}

}  // namespace engine::ui
