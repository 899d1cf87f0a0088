/*
 * Builds ready-made tweens by pairing a getter and a setter for one property and handing both to
 * Tweens, which owns and steps the result. The getter is read when the tween starts, after its
 * delay, and the setter is called on each step with the eased value. The makers that take an
 * engine object capture its address and then call SetTarget, which ties the tween to that object's
 * life; the general ones leave the target to the caller. What comes back is a small handle, so
 * dropping it does not stop the tween.
 */
#include "platform/tween/Shortcuts.h"

#include "platform/object/Transform.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace engine::tween {

namespace {

// T is named by the caller because lambdas give nothing to deduce it from. The setter is wrapped
// so that one taking its value by copy fits the const reference that the tween's track stores.
template <class T, class Get, class Set>
Tween Make(Get getter, Set setter, T endValue, float duration) {
    return Tweens::Make<T>(
        std::function<T()>(std::move(getter)), [set = std::move(setter)](const T& v) { set(v); },
        endValue, duration);
}

}  // namespace

// The end value is absolute unless SetRelative is called on the result before it starts.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
         float duration) {
    return Make<float>(std::move(getter), std::move(setter), endValue, duration);
}
Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue,
         float duration) {
    return Make<Vector2>(std::move(getter), std::move(setter), endValue, duration);
}
Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue,
         float duration) {
    return Make<Vector3>(std::move(getter), std::move(setter), endValue, duration);
}
Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
         float duration) {
    return Make<Color>(std::move(getter), std::move(setter), endValue, duration);
}

// There is no getter here: the start is fixed at the call, so a delay does not change it. A
// negative duration counts as zero, and an empty onValue is accepted and simply receives nothing.
Tween Number(float from, float to, float duration, std::function<void(const float&)> onValue) {
    return Tweens::MakeNumber(from, to, duration, std::move(onValue));
}

// The return type is qualified because inside this namespace the plain name Sequence means this
// function, not the class.
engine::Sequence Sequence() {
    return Tweens::MakeSequence();
}

// The target's liveness is checked by the engine before a getter or setter runs, so the raw
// pointers captured below are never used after their object is gone.

Tween AnchorPos(RectTransform& rect, Vector2 endValue, float duration) {
    RectTransform* r = &rect;
    // The cast below settles both the SetTarget overload and the key: kills compare plain
    // addresses, so the tween is filed under the address of the rectangle's Transform part.
    return Make<Vector2>([r] { return r->anchoredPosition(); },
                         [r](Vector2 v) { r->setAnchoredPosition(v); }, endValue, duration)
        .SetTarget(static_cast<const Transform*>(r));
}

Tween AnchorPosX(RectTransform& rect, float endValue, float duration) {
    RectTransform* r = &rect;
    return Make<float>([r] { return r->anchoredPosition().x; },
                       [r](float x) {
                           // The current y is read again on each step rather than captured once,
                           // so a separate tween of y, or code that sets it, can run at the same
                           // time without being overwritten.
                           r->setAnchoredPosition({x, r->anchoredPosition().y});
                       },
                       endValue, duration)
        .SetTarget(static_cast<const Transform*>(r));
}

Tween AnchorPosY(RectTransform& rect, float endValue, float duration) {
    RectTransform* r = &rect;
    return Make<float>([r] { return r->anchoredPosition().y; },
                       [r](float y) {
                           // The mirror of AnchorPosX: x is taken as it stands at this step.
                           r->setAnchoredPosition({r->anchoredPosition().x, y});
                       },
                       endValue, duration)
        .SetTarget(static_cast<const Transform*>(r));
}

Tween Scale(Transform& transform, Vector3 endValue, float duration) {
    Transform* t = &transform;
    return Make<Vector3>([t] { return t->localScale(); }, [t](Vector3 v) { t->setLocalScale(v); },
                         endValue, duration)
        .SetTarget(static_cast<const Transform*>(t));
}

Tween Scale(Transform& transform, float endValue, float duration) {
    // A uniform scale: 2 becomes {2, 2, 2}. It still animates all three axes from their own start
    // values.
    return Scale(transform, Vector3{endValue, endValue, endValue}, duration);
}

Tween LocalMove(Transform& transform, Vector3 endValue, float duration) {
    Transform* t = &transform;
    return Make<Vector3>([t] { return t->localPosition(); },
                         [t](Vector3 v) { t->setLocalPosition(v); }, endValue, duration)
        .SetTarget(static_cast<const Transform*>(t));
}

Tween Fade(ui::CanvasGroup& group, float endAlpha, float duration) {
    ui::CanvasGroup* g = &group;
    return Make<float>([g] { return g->alpha(); }, [g](float a) { g->set_alpha(a); }, endAlpha,
                       duration)
        .SetTarget(static_cast<const Component*>(g));
}

Tween Fade(ui::Graphic& graphic, float endAlpha, float duration) {
    ui::Graphic* g = &graphic;
    return Make<float>([g] { return g->color().a; },
                       [g](float a) {
                           // Red, green and blue are copied from the colour of the moment, so this
                           // changes opacity alone and can run beside code that recolours the
                           // graphic.
                           Color c = g->color();
                           c.a = a;
                           g->set_color(c);
                       },
                       endAlpha, duration)
        .SetTarget(static_cast<const Component*>(g));
}

Tween ColorTo(ui::Graphic& graphic, Color endValue, float duration) {
    ui::Graphic* g = &graphic;
    // All four channels are written, alpha included, so a Fade running on the same graphic would
    // compete with this for the alpha.
    return Make<Color>([g] { return g->color(); }, [g](Color c) { g->set_color(c); }, endValue,
                       duration)
        .SetTarget(static_cast<const Component*>(g));
}

Tween Fade(SpriteRenderer& sprite, float endAlpha, float duration) {
    SpriteRenderer* s = &sprite;
    return Make<float>([s] { return s->color.a; }, [s](float a) { s->color.a = a; }, endAlpha,
                       duration)
        .SetTarget(static_cast<const Component*>(s));
}

Tween ColorTo(SpriteRenderer& sprite, Color endValue, float duration) {
    SpriteRenderer* s = &sprite;
    return Make<Color>([s] { return s->color; }, [s](Color c) { s->color = c; }, endValue, duration)
        .SetTarget(static_cast<const Component*>(s));
}

}  // namespace engine::tween
