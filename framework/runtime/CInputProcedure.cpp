/*
 * Sorts pointer events into taps, one-finger drags and two-finger gestures by the touch count and
 * two pieces of state. _isPointerDown separates a click from a drag, and a filled
 * lastSingleTouchEventData means that a handler above has been sent a begin and is still owed an
 * end.
 */
#include "framework/runtime/CInputProcedure.h"

#include <cmath>

#include "platform/object/GameObject.h"
#include "platform/tween/Easing.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/Input.h"

namespace CUtility {

using engine::Input;
using engine::Vector2;
using engine::ui::ExecuteEvents;
using engine::ui::PointerEventData;

namespace {

engine::GameObject* Above(engine::Component& self) {
    // The search starts at the parent because this object has drag handlers of its own, which
    // would otherwise be found first and called again.
    return self.gameObject().parent();
}

}  // namespace

void CInputProcedure::OnEnable() {
    if (useDualDrag && _usingDualDragCount == 0) {
        // Saved before the switch, so that OnDisable has the earlier value to put back.
        oldMultiTouchEnabledFlag = Input::multiTouchEnabled();
        Input::set_multiTouchEnabled(true);
        _usingDualDragCount = 1;
    }
}

void CInputProcedure::OnDisable() {
    if (useDualDrag && _usingDualDragCount == 1) {
        Input::set_multiTouchEnabled(oldMultiTouchEnabledFlag);
        _usingDualDragCount = 0;
    }
}

void CInputProcedure::endPassedDrag() {
    if (!lastSingleTouchEventData) return;
    // Copied and cleared before the call: the end is sent once even if the handler leads back
    // here, and the data outlives the reset.
    PointerEventData data = *lastSingleTouchEventData;
    lastSingleTouchEventData.reset();
    ExecuteEvents::ExecuteHierarchy(Above(*this), data, &engine::ui::IEndDragHandler::OnEndDrag);
}

void CInputProcedure::OnPointerDown(PointerEventData& eventData) {
    _isPointerDown = true;
    onPointerDown.Invoke(eventData.position);
    endPassedDrag();
}

void CInputProcedure::OnPointerUp(PointerEventData& eventData) {
    onPointerUp.Invoke(eventData.position);
}

void CInputProcedure::OnPointerClick(PointerEventData& eventData) {
    // OnPointerUp leaves the flag set, so here it tells whether a drag step came since the last
    // press.
    if (_isPointerDown) onClick.Invoke(eventData.position);
}

void CInputProcedure::OnBeginDrag(PointerEventData& eventData) {
    if (Input::touchCount() < 2) {
        ExecuteEvents::ExecuteHierarchy(Above(*this), eventData,
                                        &engine::ui::IBeginDragHandler::OnBeginDrag);
        lastSingleTouchEventData = eventData;
    } else {
        endPassedDrag();  // a second finger arrived: the list stops scrolling
    }
}

void CInputProcedure::OnDrag(PointerEventData& eventData) {
    _isPointerDown = false;  // now a drag, not a click
    if (Input::touchCount() < 2) {
        onDrag.Invoke(eventData.delta);
        // Passed on only between a forwarded begin and its end; once a second finger has ended the
        // scroll, the remaining finger raises onDrag alone.
        if (lastSingleTouchEventData) {
            lastSingleTouchEventData = eventData;
            ExecuteEvents::ExecuteHierarchy(Above(*this), eventData,
                                            &engine::ui::IDragHandler::OnDrag);
        }
        return;
    }
    if (!useDualDrag) return;
    const Vector2 a = Input::GetTouch(0).position;
    const Vector2 b = Input::GetTouch(1).position;
    const Vector2 spread{std::fabs(a.x - b.x), std::fabs(a.y - b.y)};
    // The first step only records centre and spread. If the spread then grows from (30, 40) to
    // (60, 80), the event carries the change (30, 40) and the ratio 100 / 50 = 2, still with the
    // first centre.
    if (isFirstDualTouch) {
        _dualTouchCenter = a + (b - a) * 0.5f;
        isFirstDualTouch = false;
    } else {
        const float old = oldDistance.magnitude();
        if (engine::Easing::Approximately(old, 0)) return;  // no ratio to a zero spread
        onDualDrag.Invoke(_dualTouchCenter, spread - oldDistance, spread.magnitude() / old);
    }
    oldDistance = spread;
}

void CInputProcedure::OnEndDrag(PointerEventData&) {
    // When no passed drag is left to end, or two fingers are still down, the next dual step takes
    // a new centre and spread instead of comparing with the old ones.
    if (Input::touchCount() <= 1 && lastSingleTouchEventData)
        endPassedDrag();
    else
        isFirstDualTouch = true;
}

}  // namespace CUtility
