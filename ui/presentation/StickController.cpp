/*
 * Drives an on-screen stick whose knob follows the finger inside a round area. Start fixes the
 * centre; the drag handlers then only choose a target, and Update moves the knob towards it at a
 * limited speed and holds it within the radius. Distance, Direction and Rate are read from the
 * knob's actual position, so they lag behind the finger and fall back gradually after release.
 * Centre, target and knob are all compared as world x and y.
 */
#include "ui/presentation/StickController.h"

#include <cmath>
#include <numbers>

#include "framework/runtime/Debug.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/Camera.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventData.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/RectUtility.h"

namespace CUtility::Presentation {

using engine::Vector2;

namespace {

constexpr float kAtRest = 1e-5f;
constexpr std::string_view kNoCamera = "{0} : 카메라 정보가 없습니다.";

Vector2 Flat(engine::Vector3 v) {
    return {v.x, v.y};
}

}  // namespace

// Measures in world units from the area's pivot to its right-hand corner, which is half the width
// as long as the pivot is in the middle and the area is not rotated. Without an area it is 0, and
// Rate then answers 0 instead of dividing by it.
float StickController::Radius() const {
    engine::GameObject* a = area.get();
    engine::RectTransform* rect = a ? a->rectTransform() : nullptr;
    if (!rect) return 0;
    return rect->GetWorldCorners()[2].x - rect->position().x;
}

Vector2 StickController::knobPosition() const {
    engine::GameObject* knob = stick.get();
    // Without a knob the centre stands in, so Distance is 0.
    return knob ? Flat(knob->transform().position()) : _center;
}

float StickController::Distance() const {
    return (knobPosition() - _center).magnitude();
}

Vector2 StickController::Direction() const {
    return (knobPosition() - _center).normalized();
}

float StickController::Rate() const {
    float radius = Radius();
    if (radius == 0) return 0;
    float rate = Distance() / radius;
    // A knob 50 from the centre of a radius of 100 gives 0.5; a tiny rounding remainder counts as
    // rest.
    return rate < kAtRest ? 0 : rate;
}

void StickController::Start() {
    _isActive = true;
    _isDragging = false;
    engine::RectTransform* root = gameObject().rectTransform();
    const engine::Camera* camera = nullptr;
    // The nearest canvas above decides, even when it has no camera of its own; the main camera is
    // then the fallback. The camera is not kept: OnDrag picks one for each event.
    for (engine::GameObject* o = gameObject().parent(); o && !camera; o = o->parent()) {
        if (auto* canvas = o->GetComponent<engine::ui::Canvas>()) {
            camera = canvas->worldCamera.get();
            break;
        }
    }
    if (!camera) camera = engine::Camera::main();
    if (!camera || !root) {
        Debug::LogErrorFormat(kNoCamera, kTypeName);
        _isActive = false;  // uninitialised: neither moves nor reacts
        return;
    }
    // The rest position: the world centre of the controller's rectangle, however it is
    // anchored and pivoted.
    Vector2 middle = root->rect().center();
    _center = Flat(root->TransformPoint({middle.x, middle.y, 0}));
    _target = _center;
    // Set only once the centre is known. Update and the drag handlers test it besides _isActive,
    // so SetActive(true) alone does not start a stick whose setup failed.
    _initialised = true;
}

void StickController::Update() {
    if (!_isActive || !_initialised) return;
    engine::GameObject* knob = stick.get();
    if (!knob) return;
    Vector2 position = knobPosition();
    Vector2 delta = _target - position;
    float length = delta.magnitude();
    // Also keeps the division by length below away from zero.
    if (length < kAtRest) return;
    // stickSpeed counts radii per second: radius 100, speed 5 and a frame of 0.02 s allow 10
    // units. Unscaled time keeps the knob moving while the game's time is paused.
    float limit = Radius() * stickSpeed * engine::Time::unscaledDeltaTime();
    // A target nearer than the limit is reached exactly; a full step would overshoot it and make
    // the knob tremble.
    Vector2 step = length < limit ? delta : delta / length * limit;
    Vector2 moved = position + step;
    knob->transform().setPosition({moved.x, moved.y, 0});
    float radius = Radius();
    // The target may lie far outside the area. The knob has to be moved first, because Distance
    // and Direction read its transform; at 130 from the centre with radius 100 it is set back to
    // 100 along the same line.
    if (Distance() > radius) {
        Vector2 onRim = _center + Direction() * radius;
        knob->transform().setPosition({onRim.x, onRim.y, 0});
    }
}

void StickController::OnStartDrag(engine::ui::BaseEventData&) {
    if (_isActive && _initialised) _isDragging = true;
}

void StickController::OnDrag(engine::ui::PointerEventData& eventData) {
    // Needs a drag begun while active: after SetActive(false) in mid-drag, the rest of that drag
    // is ignored even if the stick is switched on again.
    if (!_isActive || !_initialised || !_isDragging) return;
    const engine::Camera* camera = eventData.pressEventCamera;
    // On an overlay canvas (no press camera) the world is the screen's pixels: the finger's
    // point is the target as it is. The main camera's world would be another space.
    if (!camera && onOverlayCanvas()) {
        _target = eventData.position;
        return;
    }
    if (!camera) camera = engine::Camera::main();
    if (!camera) {
        Debug::LogErrorFormat(kNoCamera, kTypeName);
        return;
    }
    _target = Flat(engine::ui::RectUtility::ScreenToWorld(camera, eventData.position));
}

bool StickController::onOverlayCanvas() const {
    const auto* canvas = gameObject().GetComponentInParent<engine::ui::Canvas>();
    return canvas && canvas->eventCamera() == nullptr;
}

void StickController::OnEndDrag(engine::ui::BaseEventData&) {
    _isDragging = false;
    // The knob is not moved here; Update glides it back to the centre.
    _target = _center;
}

void StickController::SetActive(bool isActive) {
    _isActive = isActive;
    if (!isActive) {
        _isDragging = false;
        _target = _center;
    }
}

void StickController::BindDragEvents(engine::ui::EventTrigger& trigger) {
    using Type = engine::ui::EventTriggerType;
    trigger.pointer(Type::BeginDrag).AddListener(this, [this](engine::ui::PointerEventData& e) {
        OnStartDrag(e);
    });
    trigger.pointer(Type::Drag).AddListener(this, [this](engine::ui::PointerEventData& e) {
        OnDrag(e);
    });
    trigger.pointer(Type::EndDrag).AddListener(this, [this](engine::ui::PointerEventData& e) {
        OnEndDrag(e);
    });
}

// Turns counterclockwise for positive degrees with y up: (1, 0) by 90 becomes (0, 1), within
// rounding.
Vector2 Vector2Ex::Rotate(Vector2 v, float degree) {
    const float a = degree * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace CUtility::Presentation
