#pragma once
// The easing curves as pure functions of the progress k (0 at the start, 1 at the end).
// The results are not clamped: back and elastic curves overshoot, which a tween shows as is.
// All arithmetic is in 32-bit floats so that results match the layout code bit for bit.
//
//   float q = engine::Easing::Evaluate(engine::Ease::OutQuad, 0.5f);     // 0.75
//   float e = engine::Easing::Elastic::Out(0.1f);                        // above 1

#include "platform/tween/Ease.h"

namespace engine {

class Easing {
public:
    // Curve of `ease` at k; 0 for a value outside the enumeration.
    static float Evaluate(Ease ease, float k);
    static float Linear(float k) { return k; }

    // |a - b| below a millionth of the larger magnitude, or below 8 times the smallest
    // positive float: the end tests of the exponential and elastic curves.
    static bool Approximately(float a, float b);

    struct Quadratic {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    struct Cubic {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    struct Quartic {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    struct Quintic {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    struct Sinusoidal {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    struct Exponential {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    struct Circular {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    struct Elastic {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);  // no end tests: exact 0 and 1 are not forced
    };
    struct Back {
        static constexpr float kOvershoot = 1.70158f;
        static constexpr float kOvershootInOut = kOvershoot * 1.525f;
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    struct Bounce {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
};

}  // namespace engine
