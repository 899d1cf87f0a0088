/*
 * Keeps a value within a range and shows it by moving the anchors of a fill and a handle. Pointer
 * input is turned into a fraction of the drag area, then into a value through set_normalizedValue,
 * and ends in set like changes from code. There the value is clamped, the rectangles are updated
 * and listeners are told, in that order, so a listener sees rectangles that already match.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/EventData.h"
#include "platform/ui/RectUtility.h"

namespace engine::ui {

namespace {

float AxisOf(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}

void SetAxis(Vector2& v, int axis, float value) {
    if (axis == 0)
        v.x = value;
    else
        v.y = value;
}

}  // namespace

void Slider::Awake() {
    Selectable::Awake();
    updateVisuals();
}

int Slider::axis() const {
    return (_direction == Direction::LeftToRight || _direction == Direction::RightToLeft) ? 0 : 1;
}

bool Slider::reversed() const {
    return _direction == Direction::RightToLeft || _direction == Direction::TopToBottom;
}

void Slider::set_minValue(float v) {
    _minValue = v;
    set(_value, true);
    updateVisuals();
}

void Slider::set_maxValue(float v) {
    _maxValue = v;
    set(_value, true);
    // set returns early if the value still fits, yet its place in the range has changed: 5 moves
    // from 0.5 to 0.25 when the maximum goes from 10 to 20.
    updateVisuals();
}

void Slider::set_wholeNumbers(bool whole) {
    _wholeNumbers = whole;
    set(_value, true);
    updateVisuals();
}

void Slider::set_direction(Direction d) {
    _direction = d;
    updateVisuals();
}

float Slider::clampValue(float v) const {
    // The range may run backwards, but std::clamp needs its bounds in order.
    const float lo = std::min(_minValue, _maxValue);
    const float hi = std::max(_minValue, _maxValue);
    float clamped = std::clamp(v, lo, hi);
    if (_wholeNumbers) clamped = std::round(clamped);
    return clamped;
}

void Slider::set(float v, bool notify) {
    const float clamped = clampValue(v);
    // An unchanged value raises no event, which also ends the loop when a listener writes the same
    // value back.
    if (clamped == _value) return;
    _value = clamped;
    updateVisuals();
    if (notify) onValueChanged.Invoke(_value);
}

float Slider::normalizedValue() const {
    if (_maxValue == _minValue) return 0;
    // Also works for a backwards range: 2.5 between a minimum of 10 and a maximum of 0 gives -7.5
    // / -10 = 0.75.
    return std::clamp((_value - _minValue) / (_maxValue - _minValue), 0.0f, 1.0f);
}

void Slider::set_normalizedValue(float v) {
    set_value(_minValue + (_maxValue - _minValue) * std::clamp(v, 0.0f, 1.0f));
}

RectTransform* Slider::fillRect() const {
    return _fill ? _fill->rectTransform() : nullptr;
}
void Slider::set_fillRect(RectTransform* rect) {
    _fill = rect ? &rect->gameObject() : nullptr;
    updateVisuals();
}
RectTransform* Slider::handleRect() const {
    return _handle ? _handle->rectTransform() : nullptr;
}
void Slider::set_handleRect(RectTransform* rect) {
    _handle = rect ? &rect->gameObject() : nullptr;
    updateVisuals();
}

RectTransform& Slider::dragArea() const {
    // Anchors are fractions of the parent, so pointer positions are measured in that same
    // rectangle.
    for (RectTransform* r : {handleRect(), fillRect()}) {
        if (!r) continue;
        if (Transform* up = r->parent()) {
            if (RectTransform* area = up->asRect()) return *area;
        }
    }
    return gameObject().EnsureRectTransform();
}

void Slider::updateVisuals() {
    const int a = axis();
    const float n = normalizedValue();
    if (RectTransform* fill = fillRect()) {
        Vector2 lo = fill->anchorMin(), hi = fill->anchorMax();
        // The fill spans from the starting end to the value: at 0.3 it covers 0..0.3, or 0.7..1
        // when reversed, with the handle at 0.7. Anchors on the other axis are left as they are.
        SetAxis(lo, a, reversed() ? 1 - n : 0);
        SetAxis(hi, a, reversed() ? 1 : n);
        fill->setAnchorMin(lo);
        fill->setAnchorMax(hi);
    }
    if (RectTransform* handle = handleRect()) {
        Vector2 lo = handle->anchorMin(), hi = handle->anchorMax();
        const float at = reversed() ? 1 - n : n;
        SetAxis(lo, a, at);
        SetAxis(hi, a, at);
        handle->setAnchorMin(lo);
        handle->setAnchorMax(hi);
    }
}

bool Slider::mayDrag(const PointerEventData& eventData) const {
    return IsActive() && IsInteractable() && eventData.button == PointerButton::Left;
}

void Slider::updateDrag(const PointerEventData& eventData) {
    RectTransform& area = dragArea();
    const Rect r = area.rect();
    const int a = axis();
    const float size = AxisOf(r.size(), a);
    // An area without length has no fractions to measure and would divide by zero.
    if (size <= 0) return;
    const Vector2 local =
        RectUtility::ScreenToLocal(area, eventData.position, eventData.pressEventCamera) -
        _grabOffset;
    // In an area from -50 to 50, a local position of 25 gives 0.75; positions beyond the ends stop
    // at 0 or 1.
    const float t = std::clamp((AxisOf(local, a) - AxisOf(r.min(), a)) / size, 0.0f, 1.0f);
    set_normalizedValue(reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    if (!mayDrag(eventData)) return;
    Selectable::OnPointerDown(eventData);
    eventData.Use();
    // Each press starts afresh, so a press on the track brings the handle right to the pointer.
    _grabOffset = {};
    RectTransform* handle = handleRect();
    if (handle && RectUtility::RectangleContainsScreenPoint(*handle, eventData.position,
                                                            eventData.pressEventCamera)) {
        // Grabbed on the handle: keep the handle under the pointer where it was taken.
        _grabOffset =
            RectUtility::ScreenToLocal(*handle, eventData.position, eventData.pressEventCamera);
        // The value stays as it is until the pointer moves.
        return;
    }
    updateDrag(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
    // Checked on every move, so a slider blocked in the middle of a drag stops following.
    if (!mayDrag(eventData)) return;
    eventData.Use();
    updateDrag(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
    // The handle should follow small movements too, without waiting for the drag distance.
    eventData.useDragThreshold = false;
}

}  // namespace engine::ui
