#pragma once
// Makers of the usual tweens. Each targets what it animates, so Tweens::Kill(target) stops it
// and it stops by itself when the target's object is destroyed.

#include <functional>

#include "platform/math/Vector.h"
#include "platform/tween/Tween.h"

namespace engine {

class RectTransform;
class SpriteRenderer;
class Transform;

namespace ui {
class CanvasGroup;
class Graphic;
}  // namespace ui

namespace tween {

// Any value through a getter and a setter; no target unless SetTarget.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
         float duration);
Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue,
         float duration);
Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue,
         float duration);
Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
         float duration);
// A number from a fixed start to an end, handed to onValue on every step.
Tween Number(float from, float to, float duration, std::function<void(const float&)> onValue);

engine::Sequence Sequence();

// Layout rectangles and transforms.
Tween AnchorPos(RectTransform& rect, Vector2 endValue, float duration);
Tween AnchorPosX(RectTransform& rect, float endValue, float duration);
Tween AnchorPosY(RectTransform& rect, float endValue, float duration);
Tween Scale(Transform& transform, Vector3 endValue, float duration);
Tween Scale(Transform& transform, float endValue, float duration);
Tween LocalMove(Transform& transform, Vector3 endValue, float duration);

// Opacity and colour.
Tween Fade(ui::CanvasGroup& group, float endAlpha, float duration);
Tween Fade(ui::Graphic& graphic, float endAlpha, float duration);
Tween ColorTo(ui::Graphic& graphic, Color endValue, float duration);
Tween Fade(SpriteRenderer& sprite, float endAlpha, float duration);
Tween ColorTo(SpriteRenderer& sprite, Color endValue, float duration);

}  // namespace tween
}  // namespace engine
