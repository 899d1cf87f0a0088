/*
 * Moves a content rectangle within a viewport in response to drags, the wheel and leftover
 * velocity. The handlers and LateUpdate work out a wanted anchored position, correct it with
 * calculateOffset where the movement type asks for it, and write it through
 * setContentAnchoredPosition. Those corrections read cached boxes of view and content, both in the
 * viewport's local space, so updateBounds has to run before them. While a drag lasts, LateUpdate
 * measures its speed from the position saved the frame before; after release that speed feeds the
 * glide or the spring. notifyIfMoved closes the frame by saving the new state and raising
 * onValueChanged.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/time/Time.h"
#include "platform/ui/EventData.h"
#include "platform/ui/RectUtility.h"

namespace engine::ui {

namespace {

float& At(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float At(const Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// How far the content shows when pulled `overStretching` past its end in a view of viewSize.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    const float sign = overStretching < 0 ? -1.0f : 1.0f;
    return (1 - 1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1)) * viewSize * sign;
}

// A critically damped spring towards target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    // A cheap approximation of e^-x, which stays between 0 and 1 for any positive step, so a long
    // frame cannot make the spring blow up.
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // The step reached or passed the target: land on it and end with zero velocity, so the spring
    // does not swing to the other side.
    if ((target - current > 0) == (output > target)) {
        output = target;
        velocity = dt > 0 ? (output - target) / dt : 0;
    }
    return output;
}

}  // namespace

void ScrollRect::Awake() {
    gameObject().EnsureRectTransform();
}

RectTransform* ScrollRect::content() const {
    // The object is what is stored and its rectangle is looked up on each call, so callers must be
    // ready for null.
    return _content ? _content->rectTransform() : nullptr;
}
void ScrollRect::set_content(RectTransform* rect) {
    _content = rect ? &rect->gameObject() : nullptr;
}

// Falls back to the scroll view's own rectangle when no viewport is set or the set object has no
// rectangle, which is why it can return a reference.
RectTransform& ScrollRect::viewport() const {
    if (_viewport) {
        if (RectTransform* r = _viewport->rectTransform()) return *r;
    }
    return gameObject().EnsureRectTransform();
}
void ScrollRect::set_viewport(RectTransform* rect) {
    _viewport = rect ? &rect->gameObject() : nullptr;
}

void ScrollRect::updateBounds() {
    RectTransform& view = viewport();
    const Rect v = view.rect();
    _viewBounds = {v.min(), v.max()};
    RectTransform* c = content();
    if (!c) {
        _contentBounds = {};
        return;
    }
    // Going through world corners gives an upright box in view space even if the content is scaled
    // or rotated.
    const auto corners = c->GetWorldCorners();
    Vector2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vector2 hi{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (const auto& corner : corners) {
        const Vector2 p = view.InverseTransformPoint(corner).xy();
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // Content smaller than the view fills it, placed by the content's pivot.
    Vector2 size = hi - lo;
    Vector2 centre = (lo + hi) * 0.5f;
    const Vector2 excess = _viewBounds.size() - size;
    const Vector2 pivot = c->pivot();
    for (int axis = 0; axis < 2; ++axis) {
        if (At(excess, axis) > 0) {
            // The edge at the pivot stays put and the box grows away from it. With a view 0..100
            // and content 0..40, pivot 0 moves the centre from 20 to 50, giving 0..100; pivot 1
            // moves it to -10, giving -60..40.
            At(centre, axis) -= At(excess, axis) * (At(pivot, axis) - 0.5f);
            At(size, axis) = At(_viewBounds.size(), axis);
        }
    }
    _contentBounds = {centre - size * 0.5f, centre + size * 0.5f};
}

// Returns what must be added, after moving the content by delta, to close a gap at a view edge.
// With a view 0..100 and content 0..300, a delta of 20 leaves a gap on the left and gives -20. The
// content box is at least as large as the view, so an axis cannot have gaps at both ends. Axes
// that do not scroll give 0.
Vector2 ScrollRect::calculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Vector2 lo = _contentBounds.min, hi = _contentBounds.max;
    if (horizontal) {
        lo.x += delta.x;
        hi.x += delta.x;
        if (lo.x > _viewBounds.min.x)
            offset.x = _viewBounds.min.x - lo.x;
        else if (hi.x < _viewBounds.max.x)
            offset.x = _viewBounds.max.x - hi.x;
    }
    if (vertical) {
        lo.y += delta.y;
        hi.y += delta.y;
        if (hi.y < _viewBounds.max.y)
            offset.y = _viewBounds.max.y - hi.y;
        else if (lo.y > _viewBounds.min.y)
            offset.y = _viewBounds.min.y - lo.y;
    }
    return offset;
}

void ScrollRect::setContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content();
    if (!c) return;
    const Vector2 current = c->anchoredPosition();
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    if (position == current) return;
    c->setAnchoredPosition(position);
    // Later steps of the same frame read the cached boxes, so they must follow the content at
    // once.
    updateBounds();
}

Vector2 ScrollRect::normalizedPosition() const {
    // The getter refreshes the cached boxes, so it is right even between frames, at the price of
    // writing to members from a const method.
    auto* self = const_cast<ScrollRect*>(this);
    self->updateBounds();
    Vector2 n;
    for (int axis = 0; axis < 2; ++axis) {
        const float contentSize = At(_contentBounds.size(), axis);
        const float viewSize = At(_viewBounds.size(), axis);
        // Nothing is hidden, so there is no length to divide by; the answer is just one end or the
        // other.
        if (contentSize <= viewSize + 1e-4f) {
            At(n, axis) = At(_viewBounds.min, axis) > At(_contentBounds.min, axis) ? 1.0f : 0.0f;
        } else {
            // With a view 0..100 and content -50..250 this is 50 / 200 = 0.25. Content pulled past
            // an end gives values outside 0..1.
            At(n, axis) = (At(_viewBounds.min, axis) - At(_contentBounds.min, axis)) /
                          (contentSize - viewSize);
        }
    }
    return n;
}

void ScrollRect::set_normalizedPosition(Vector2 value) {
    RectTransform* c = content();
    if (!c) return;
    updateBounds();
    Vector2 position = c->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = At(_contentBounds.size(), axis) - At(_viewBounds.size(), axis);
        // The inverse of normalizedPosition: for 0.25 with 200 hidden, the content's low edge
        // belongs 50 below the view's. The position then shifts by the difference from where that
        // edge is now.
        const float contentMin = At(_viewBounds.min, axis) - At(value, axis) * hidden;
        At(position, axis) += contentMin - At(_contentBounds.min, axis);
    }
    setContentAnchoredPosition(position);
    // A remaining glide would carry the content away from the place just set.
    _velocity = {};
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    // A press stops a gliding list at once, before it is known whether a drag follows.
    _velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !isActiveAndEnabled() || !content()) return;
    updateBounds();
    _pointerStartLocal =
        RectUtility::ScreenToLocal(viewport(), eventData.position, eventData.pressEventCamera);
    _contentStart = content()->anchoredPosition();
    _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!_dragging || eventData.button != PointerButton::Left || !isActiveAndEnabled() ||
        !content())
        return;
    const Vector2 local =
        RectUtility::ScreenToLocal(viewport(), eventData.position, eventData.pressEventCamera);
    updateBounds();
    // Measured from the start of the drag, not added up per event, so the damping of earlier
    // events does not pile up and the content meets the pointer again on the way back.
    Vector2 position = _contentStart + (local - _pointerStartLocal);
    // The cached box belongs to the current position, so the offset needs the move relative to
    // that.
    const Vector2 offset = calculateOffset(position - content()->anchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        // The position is now exactly at the end; give back the damped part of the pull. An offset
        // of -100 in a view of 100 leaves the content about 35.5 past its end.
        if (offset.x != 0) position.x -= RubberDelta(offset.x, _viewBounds.size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, _viewBounds.size().y);
    }
    setContentAnchoredPosition(position);
    eventData.Use();
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    _dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!isActiveAndEnabled() || !content()) return;
    updateBounds();
    Vector2 delta = eventData.scrollDelta;
    delta.y *= -1;  // the wheel turned away from the player shows what lies above
    if (vertical && !horizontal) {
        // With one scrolling axis, the stronger wheel component drives it, so a sideways wheel
        // still moves a vertical list.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = content()->anchoredPosition() + delta * scrollSensitivity;
    // Elastic content may overshoot here; LateUpdate springs it back.
    if (movementType == MovementType::Clamped)
        position += calculateOffset(position - content()->anchoredPosition());
    setContentAnchoredPosition(position);
    eventData.Use();
}

void ScrollRect::OnDisable() {
    _dragging = false;
    _velocity = {};
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content();
    if (!c) return;
    updateBounds();
    const float dt = Time::unscaledDeltaTime();
    // A zero delta asks how far the content is out of place right now.
    const Vector2 offset = calculateOffset({});
    if (!_dragging && (offset != Vector2{} || _velocity != Vector2{}) && dt > 0) {
        const Vector2 current = c->anchoredPosition();
        Vector2 position = current;
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
                float speed = At(_velocity, axis);
                At(position, axis) = SmoothDamp(
                    At(current, axis), At(current, axis) + At(offset, axis), speed, elasticity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                At(_velocity, axis) = speed;
            } else if (inertia) {
                // Raising to dt makes the decay independent of frame rate: at 0.135, a speed of
                // 1000 is 135 after one second, however many frames that took.
                At(_velocity, axis) *= std::pow(decelerationRate, dt);
                // Decay alone never reaches zero, so slow speeds are cut off to let the movement
                // end.
                if (std::fabs(At(_velocity, axis)) < 1) At(_velocity, axis) = 0;
                At(position, axis) += At(_velocity, axis) * dt;
            } else {
                At(_velocity, axis) = 0;
            }
        }
        if (movementType == MovementType::Clamped) position += calculateOffset(position - current);
        setContentAnchoredPosition(position);
    }
    if (_dragging && inertia && dt > 0) {
        const Vector2 moved = (c->anchoredPosition() - _prevPosition) / dt;
        // Blending evens out jerky pointer input; a frame of 0.02 s takes 20% of the new speed,
        // one of 0.1 s or more takes all of it.
        _velocity = Vector2::Lerp(_velocity, moved, std::min(1.0f, dt * 10));
    }
    // Must come last: it overwrites _prevPosition, which the speed above is measured against.
    notifyIfMoved();
}

void ScrollRect::notifyIfMoved() {
    RectTransform* c = content();
    if (!c) return;
    const Vector2 position = c->anchoredPosition();
    const bool moved =
        !_havePrev || position != _prevPosition || _viewBounds.min != _prevViewBounds.min ||
        _viewBounds.max != _prevViewBounds.max || _contentBounds.min != _prevContentBounds.min ||
        _contentBounds.max != _prevContentBounds.max;
    // Saved before the event is raised, so a move made by a listener is noticed on the next frame.
    // The first call just records the state.
    _prevPosition = position;
    _prevViewBounds = _viewBounds;
    _prevContentBounds = _contentBounds;
    const bool first = !_havePrev;
    _havePrev = true;
    if (moved && !first) onValueChanged.Invoke(normalizedPosition());
}

}  // namespace engine::ui
