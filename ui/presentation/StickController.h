#pragma once
// An on-screen analogue stick: the knob follows the finger inside a circular area at a
// limited speed (radii per second of real time) and springs back to the centre when let go.
// Its deflection is Direction and Rate (0 at rest, 1 on the rim).
//
//   auto* stick = root->AddConfigured<StickController>([&](auto& s) {
//       s.stick = knob; s.area = area; s.stickSpeed = 4; });
//   stick->BindDragEvents(*area->AddComponent<engine::ui::EventTrigger>());

#include "platform/math/Vector.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace engine {
class Camera;
class GameObject;
class RectTransform;
namespace ui {
class BaseEventData;
class PointerEventData;
class EventTrigger;
}  // namespace ui
}  // namespace engine

namespace CUtility::Presentation {

class StickController : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "StickController";
    std::string_view fullTypeName() const override { return kTypeName; }

    engine::Ref<engine::GameObject> stick;  // the knob
    engine::Ref<engine::GameObject> area;   // its rectangle's half width is the radius
    float stickSpeed = 0;                   // radii per second

    float Radius() const;
    float Distance() const;
    engine::Vector2 Direction() const;
    float Rate() const;
    float speed() const { return Radius() * stickSpeed; }

    bool isActive() const { return _isActive; }
    bool isDragging() const { return _isDragging; }
    engine::Vector2 center() const { return _center; }
    engine::Vector2 target() const { return _target; }

    void OnStartDrag(engine::ui::BaseEventData& eventData);
    void OnDrag(engine::ui::PointerEventData& eventData);
    void OnEndDrag(engine::ui::BaseEventData& eventData);
    void SetActive(bool isActive);
    // Binds the three drag handlers to a trigger's begin, drag and end events.
    void BindDragEvents(engine::ui::EventTrigger& trigger);

protected:
    void Start() override;
    void Update() override;

private:
    bool onOverlayCanvas() const;
    engine::Vector2 knobPosition() const;
    bool _initialised = false;
    bool _isActive = false;
    bool _isDragging = false;
    engine::Vector2 _center;
    engine::Vector2 _target;
};

// Vector helpers.
struct Vector2Ex {
    // Counter-clockwise for positive angles.
    static engine::Vector2 Rotate(engine::Vector2 v, float degree);
};

}  // namespace CUtility::Presentation
