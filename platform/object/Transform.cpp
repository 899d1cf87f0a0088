/*
 * Converts points, rotations and scales between an object's own space and the world by recursing
 * up the parent chain, and places layout rectangles inside their parent's. Nothing is cached here,
 * so a change to an ancestor shows in the next read. Point conversion goes through the virtual
 * localPosition, which lets a RectTransform derive its place from anchors while the shared code
 * stays the same.
 */
#include "platform/object/Transform.h"

#include <algorithm>

#include "platform/object/GameObject.h"

namespace engine {

Transform* Transform::parent() const {
    GameObject* p = _gameObject.parent();
    return p ? &p->transform() : nullptr;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = _localRotation * Vector3::Scale(local, _localScale) + localPosition();
    if (const Transform* up = parent()) return up->TransformPoint(p);
    return p;
}

// Undoes TransformPoint in reverse order: ancestors first, then position, rotation and scale. An
// axis scaled to 0 has no inverse and yields 0.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 p = world;
    if (const Transform* up = parent()) p = up->InverseTransformPoint(world);
    p = _localRotation.Inverse() * (p - localPosition());
    auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {safeDiv(p.x, _localScale.x), safeDiv(p.y, _localScale.y), safeDiv(p.z, _localScale.z)};
}

void Transform::setPosition(Vector3 world) {
    const Transform* up = parent();
    setLocalPosition(up ? up->InverseTransformPoint(world) : world);
}

Quaternion Transform::rotation() const {
    const Transform* up = parent();
    return up ? up->rotation() * _localRotation : _localRotation;
}

void Transform::setRotation(Quaternion world) {
    const Transform* up = parent();
    _localRotation = up ? up->rotation().Inverse() * world : world;
}

// Multiplies axis by axis and ignores rotations, so it is inexact under a rotated, unevenly scaled
// parent.
Vector3 Transform::lossyScale() const {
    const Transform* up = parent();
    return up ? Vector3::Scale(up->lossyScale(), _localScale) : _localScale;
}

Rect RectTransform::parentRect() const {
    if (Transform* up = parent()) {
        if (RectTransform* r = up->asRect()) return r->rect();
    }
    return {};
}

// With a parent 200 wide, anchors 0 to 1, sizeDelta -20 and pivot 0.5, the width is 180 and x is
// -90.
Rect RectTransform::rect() const {
    const Rect p = parentRect();
    const Vector2 span = Vector2::Scale(_anchorMax - _anchorMin, p.size());
    const Vector2 size = span + _sizeDelta;
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::anchorReference() const {
    const Rect p = parentRect();
    const Vector2 anchor = _anchorMin + Vector2::Scale(_anchorMax - _anchorMin, _pivot);
    return p.min() + Vector2::Scale(anchor, p.size());
}

Vector3 RectTransform::localPosition() const {
    const Vector2 xy = anchorReference() + _anchoredPosition;
    return {xy.x, xy.y, _localPosition.z};
}

// Inverse of localPosition: x and y become an offset from the anchors, z is stored as it is.
void RectTransform::setLocalPosition(Vector3 p) {
    _anchoredPosition = p.xy() - anchorReference();
    _localPosition.z = p.z;
}

// Solves the size formula of rect() for sizeDelta: a width of 150 in a 200 wide parent with
// anchors 0 to 1 gives -50.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const Rect p = parentRect();
    if (axis == 0) {
        _sizeDelta.x = size - (_anchorMax.x - _anchorMin.x) * p.width;
    } else {
        _sizeDelta.y = size - (_anchorMax.y - _anchorMin.y) * p.height;
    }
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = rect();
    return {TransformPoint({r.x, r.y, 0}), TransformPoint({r.x, r.y + r.height, 0}),
            TransformPoint({r.x + r.width, r.y + r.height, 0}),
            TransformPoint({r.x + r.width, r.y, 0})};
}

Rect RectTransform::worldRect() const {
    const auto c = GetWorldCorners();
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (const auto& v : c) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
