#pragma once
// The easing used by layout animations: the platform's curves plus a designer curve, with
// the result clamped between start and end and two modifiers, reversed and mirrored.
//
//   float h = CUtility::Layout::Easing::Interpolate(EaseType::OutBack, 0, 300, t);

#include <cstdint>

#include "platform/math/Vector.h"
#include "platform/tween/Easing.h"

namespace engine {
class AnimationCurve;
}

namespace CUtility::Layout {

class Easing {
public:
    enum class EaseType : std::int32_t {
        Linear,
        InQuadratic,
        InCubic,
        InQuartic,
        InQuintic,
        InSinusoidal,
        InExpo,
        InCircular,
        InElastic,
        InBack,
        InBounce,
        OutQuadratic,
        OutCubic,
        OutQuartic,
        OutQuintic,
        OutSinusoidal,
        OutExpo,
        OutCircular,
        OutElastic,
        OutBack,
        OutBounce,
        InOutQuadratic,
        InOutCubic,
        InOutQuartic,
        InOutQuintic,
        InOutSinusoidal,
        InOutExpo,
        InOutCircular,
        InOutElastic,
        InOutBack,
        InOutBounce,
        AnimationCurve,
    };

    // Curve families, shared with the tweens.
    using Quadratic = engine::Easing::Quadratic;
    using Cubic = engine::Easing::Cubic;
    using Quartic = engine::Easing::Quartic;
    using Quintic = engine::Easing::Quintic;
    using Sinusoidal = engine::Easing::Sinusoidal;
    using Exponential = engine::Easing::Exponential;
    using Circular = engine::Easing::Circular;
    using Elastic = engine::Easing::Elastic;
    using Back = engine::Easing::Back;
    using Bounce = engine::Easing::Bounce;
    static float Linear(float k) { return k; }

    // Eased progress of a curve type at k, unclamped; 0 outside the enumeration and for
    // AnimationCurve (which needs its keys).
    static float Evaluate(EaseType type, float k);

    // A curve type's value between start and end at t. The curve's progress is clamped to
    // 0..1, except for the designer curve, which is taken as drawn over its keys' time span.
    static float Interpolate(EaseType type, float start, float end, float t,
                             const engine::AnimationCurve* curve = nullptr, bool isReversed = false,
                             bool isMirror = false);
    static engine::Vector2 Interpolate(EaseType type, engine::Vector2 start, engine::Vector2 end,
                                       float t, const engine::AnimationCurve* curve = nullptr,
                                       bool isReversed = false, bool isMirror = false);
    static engine::Vector3 Interpolate(EaseType type, engine::Vector3 start, engine::Vector3 end,
                                       float t, const engine::AnimationCurve* curve = nullptr,
                                       bool isReversed = false, bool isMirror = false);
};

}  // namespace CUtility::Layout
