#pragma once
// Position, rotation and scale relative to the parent object, and on top of it the 2D layout
// rectangle of user-interface objects (RectTransform).

#include <array>

#include "platform/math/Vector.h"

namespace engine {

class GameObject;
class RectTransform;

class Transform {
public:
    explicit Transform(GameObject& owner) : _gameObject(owner) {}
    virtual ~Transform() = default;
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return _gameObject; }
    Transform* parent() const;
    virtual RectTransform* asRect() { return nullptr; }

    virtual Vector3 localPosition() const { return _localPosition; }
    virtual void setLocalPosition(Vector3 p) { _localPosition = p; }
    Quaternion localRotation() const { return _localRotation; }
    void setLocalRotation(Quaternion q) { _localRotation = q; }
    Vector3 localScale() const { return _localScale; }
    void setLocalScale(Vector3 s) { _localScale = s; }

    // World space.
    Vector3 position() const { return TransformPoint({0, 0, 0}); }
    void setPosition(Vector3 world);
    Quaternion rotation() const;
    void setRotation(Quaternion world);
    Vector3 lossyScale() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    // Directions turn with the rotations only: neither scale nor position applies.
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return rotation().Inverse() * world; }
    // The object's own axes in world space (unit length).
    Vector3 right() const { return TransformDirection(Vector3::right()); }
    Vector3 up() const { return TransformDirection(Vector3::up()); }
    Vector3 forward() const { return TransformDirection(Vector3::forward()); }

protected:
    Vector3 _localPosition{};

private:
    GameObject& _gameObject;
    Quaternion _localRotation{};
    Vector3 _localScale = Vector3::one();
};

// A layout rectangle inside the parent's rectangle. The pivot sits at the anchor reference
// point plus anchoredPosition; the size is the anchors' span plus sizeDelta.
class RectTransform final : public Transform {
public:
    using Transform::Transform;
    RectTransform* asRect() override { return this; }

    Vector2 anchorMin() const { return _anchorMin; }
    Vector2 anchorMax() const { return _anchorMax; }
    Vector2 pivot() const { return _pivot; }
    Vector2 anchoredPosition() const { return _anchoredPosition; }
    Vector2 sizeDelta() const { return _sizeDelta; }
    void setAnchorMin(Vector2 v) { _anchorMin = v; }
    void setAnchorMax(Vector2 v) { _anchorMax = v; }
    void setPivot(Vector2 v) { _pivot = v; }
    void setAnchoredPosition(Vector2 v) { _anchoredPosition = v; }
    void setSizeDelta(Vector2 v) { _sizeDelta = v; }
    // Sets the size along one axis (0 = horizontal), keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // The rectangle in this object's own space (the pivot at the origin).
    Rect rect() const;
    Vector3 localPosition() const override;
    void setLocalPosition(Vector3 p) override;
    // Bottom-left, top-left, top-right, bottom-right, in world space.
    std::array<Vector3, 4> GetWorldCorners() const;
    // The world-space rectangle spanned by the corners (for unrotated layouts).
    Rect worldRect() const;

private:
    Rect parentRect() const;
    Vector2 anchorReference() const;

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition{};
    Vector2 _sizeDelta{100, 100};
};

}  // namespace engine
