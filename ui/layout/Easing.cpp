/*
 * Turns a progress value t into a number or vector between two ends. Interpolate flips t when
 * reversed, then reads either a platform curve through Evaluate, clamped to 0..1, or the designer
 * curve over its keys' time span, and mirrors the result last. The vector overloads call the
 * scalar one per component, so the scalar overload holds all the rules. No state is kept between
 * calls.
 */
#include "ui/layout/Easing.h"

#include <algorithm>

#include "platform/tween/AnimationCurve.h"

namespace CUtility::Layout {

namespace E = engine;

float Easing::Evaluate(EaseType type, float k) {
    using T = EaseType;
    // There is no default label, so a compiler can warn when a new EaseType has no case. A value
    // outside the enumeration falls through to the final return.
    switch (type) {
        case T::Linear:
            return k;
        case T::InQuadratic:
            return E::Easing::Quadratic::In(k);
        case T::InCubic:
            return E::Easing::Cubic::In(k);
        case T::InQuartic:
            return E::Easing::Quartic::In(k);
        case T::InQuintic:
            return E::Easing::Quintic::In(k);
        case T::InSinusoidal:
            return E::Easing::Sinusoidal::In(k);
        case T::InExpo:
            return E::Easing::Exponential::In(k);
        case T::InCircular:
            return E::Easing::Circular::In(k);
        case T::InElastic:
            return E::Easing::Elastic::In(k);
        case T::InBack:
            return E::Easing::Back::In(k);
        case T::InBounce:
            return E::Easing::Bounce::In(k);
        case T::OutQuadratic:
            return E::Easing::Quadratic::Out(k);
        case T::OutCubic:
            return E::Easing::Cubic::Out(k);
        case T::OutQuartic:
            return E::Easing::Quartic::Out(k);
        case T::OutQuintic:
            return E::Easing::Quintic::Out(k);
        case T::OutSinusoidal:
            return E::Easing::Sinusoidal::Out(k);
        case T::OutExpo:
            return E::Easing::Exponential::Out(k);
        case T::OutCircular:
            return E::Easing::Circular::Out(k);
        case T::OutElastic:
            return E::Easing::Elastic::Out(k);
        case T::OutBack:
            return E::Easing::Back::Out(k);
        case T::OutBounce:
            return E::Easing::Bounce::Out(k);
        case T::InOutQuadratic:
            return E::Easing::Quadratic::InOut(k);
        case T::InOutCubic:
            return E::Easing::Cubic::InOut(k);
        case T::InOutQuartic:
            return E::Easing::Quartic::InOut(k);
        case T::InOutQuintic:
            return E::Easing::Quintic::InOut(k);
        case T::InOutSinusoidal:
            return E::Easing::Sinusoidal::InOut(k);
        case T::InOutExpo:
            return E::Easing::Exponential::InOut(k);
        case T::InOutCircular:
            return E::Easing::Circular::InOut(k);
        case T::InOutElastic:
            return E::Easing::Elastic::InOut(k);
        case T::InOutBack:
            return E::Easing::Back::InOut(k);
        case T::InOutBounce:
            return E::Easing::Bounce::InOut(k);
        // Interpolate branches off this type before it calls Evaluate, so only a direct caller
        // gets here.
        case T::AnimationCurve:
            break;
    }
    return 0;
}

// Reversing runs the curve from its end, mirroring flips the result between the two ends, and both
// together turn an ease-in into its ease-out. For InQuadratic from 0 to 100 at t = 0.25, plain
// gives 6.25, reversed 56.25, mirrored 93.75 and both 43.75.
float Easing::Interpolate(EaseType type, float start, float end, float t,
                          const engine::AnimationCurve* curve, bool isReversed, bool isMirror) {
    if (isReversed) t = 1 - t;
    float value = 0;
    if (type == EaseType::AnimationCurve) {
        if (curve && curve->length() > 0) {
            const auto& keys = curve->keys();
            float first = keys.front().time;
            float last = keys.back().time;
            // With keys from 2 to 6 and t = 0.25 the curve is read at 3. A single key makes the
            // span 0, so any finite t reads the curve at that key.
            float v = curve->Evaluate(first + t * (last - first));
            // This branch returns before the mirroring below, so it mirrors the progress itself.
            // As v is not clamped, 1.2 between 0 and 100 gives 120, or -20 when mirrored.
            if (isMirror) v = 1 - v;
            return start + (end - start) * v;
        }
        // A missing or empty curve gives 0, mirrored like any other value.
    } else {
        // Back and elastic curves leave 0..1, and the clamp cuts that off: a progress of 1.1
        // between 0 and 300 gives 300, not 330.
        float q = std::clamp(Evaluate(type, t), 0.0f, 1.0f);
        value = start + (end - start) * q;
    }
    if (isMirror && start != end) value = start + end - value;
    return value;
}

engine::Vector2 Easing::Interpolate(EaseType type, engine::Vector2 start, engine::Vector2 end,
                                    float t, const engine::AnimationCurve* curve, bool isReversed,
                                    bool isMirror) {
    // Both axes share t and the modifiers but keep their own ends, so with a platform curve an
    // axis whose ends are equal stays put while the other moves.
    return {Interpolate(type, start.x, end.x, t, curve, isReversed, isMirror),
            Interpolate(type, start.y, end.y, t, curve, isReversed, isMirror)};
}

engine::Vector3 Easing::Interpolate(EaseType type, engine::Vector3 start, engine::Vector3 end,
                                    float t, const engine::AnimationCurve* curve, bool isReversed,
                                    bool isMirror) {
    return {Interpolate(type, start.x, end.x, t, curve, isReversed, isMirror),
            Interpolate(type, start.y, end.y, t, curve, isReversed, isMirror),
            Interpolate(type, start.z, end.z, t, curve, isReversed, isMirror)};
}

}  // namespace CUtility::Layout
