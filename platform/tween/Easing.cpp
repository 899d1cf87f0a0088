/*
 * Computes eased progress from linear progress, with Evaluate picking the formula for an Ease
 * value. The functions keep no state. In the polynomial, circular and back families, Out is In
 * turned about the centre, written with n = k - 1, and InOut joins two half-size copies at k =
 * 0.5, using m = 2k for the first and n = m - 2 for the second. Bounce is built the other way
 * round, from Out.
 */
#include "platform/tween/Easing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kElasticPeriod = 0.4f;
// A quarter of the period, which puts the sine at -1 when k is 0, so Elastic::Out starts at 1 - 1
// = 0.
constexpr float kElasticPhase = 0.1f;
// Equals 2.75 squared, so the first bounce arc reaches exactly 1 at k = 1 / 2.75.
constexpr float kBounceFactor = 121.0f / 16.0f;

float Pow(float base, float exponent) {
    // Two float arguments select the float overload of std::pow, which keeps the result out of
    // double.
    return std::pow(base, exponent);
}

}  // namespace

bool Easing::Approximately(float a, float b) {
    // The relative part is 0 when both inputs are 0, and the strict comparison would then fail;
    // the tiny floor makes 0 match 0. Near 1 the relative part rules, so 0.9999995 counts as 1.
    const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                                     8.0f * std::numeric_limits<float>::denorm_min());
    return std::fabs(a - b) < tolerance;
}

float Easing::Quadratic::In(float k) {
    return k * k;
}
float Easing::Quadratic::Out(float k) {
    return k * (2.0f - k);
}
float Easing::Quadratic::InOut(float k) {
    const float m = k * 2.0f;
    if (m < 1.0f) return 0.5f * m * m;
    // For m from 1 to 2 this rises from 0.5 to 1; k = 0.75 gives m = 1.5 and 0.875.
    return -0.5f * ((m - 1.0f) * (m - 3.0f) - 1.0f);
}

float Easing::Cubic::In(float k) {
    return k * k * k;
}
float Easing::Cubic::Out(float k) {
    const float n = k - 1.0f;
    return n * n * n + 1.0f;
}
float Easing::Cubic::InOut(float k) {
    const float m = k * 2.0f;
    if (m < 1.0f) return 0.5f * m * m * m;
    // n runs from -1 to 0 over the second half; k = 0.75 gives n = -0.5 and 0.9375.
    const float n = m - 2.0f;
    return 0.5f * (n * n * n + 2.0f);
}

float Easing::Quartic::In(float k) {
    return k * k * k * k;
}
float Easing::Quartic::Out(float k) {
    const float n = k - 1.0f;
    // An even power loses the sign of n, so it is subtracted from 1, where the cubic and quintic
    // versions add.
    return 1.0f - n * n * n * n;
}
float Easing::Quartic::InOut(float k) {
    const float m = k * 2.0f;
    if (m < 1.0f) return 0.5f * m * m * m * m;
    const float n = m - 2.0f;
    return -0.5f * (n * n * n * n - 2.0f);
}

float Easing::Quintic::In(float k) {
    return k * k * k * k * k;
}
float Easing::Quintic::Out(float k) {
    const float n = k - 1.0f;
    return n * n * n * n * n + 1.0f;
}
float Easing::Quintic::InOut(float k) {
    const float m = k * 2.0f;
    if (m < 1.0f) return 0.5f * m * m * m * m * m;
    const float n = m - 2.0f;
    return 0.5f * (n * n * n * n * n + 2.0f);
}

float Easing::Sinusoidal::In(float k) {
    return 1.0f - std::cos(k * kPi / 2.0f);
}
float Easing::Sinusoidal::Out(float k) {
    return std::sin(k * kPi / 2.0f);
}
float Easing::Sinusoidal::InOut(float k) {
    // Half a cosine wave is already symmetric about k = 0.5, so no branch is needed.
    return 0.5f * (1.0f - std::cos(kPi * k));
}

float Easing::Exponential::In(float k) {
    // The formula alone would start at 1/1024 instead of 0. At k = 1 it gives 1 by itself.
    if (Approximately(k, 0.0f)) return 0.0f;
    return Pow(1024.0f, k - 1.0f);
}
float Easing::Exponential::Out(float k) {
    // Without this the curve would stop at 1 - 1/1024, just short of the end value.
    if (Approximately(k, 1.0f)) return 1.0f;
    return 1.0f - Pow(2.0f, -10.0f * k);
}
float Easing::Exponential::InOut(float k) {
    if (Approximately(k, 0.0f)) return 0.0f;
    if (Approximately(k, 1.0f)) return 1.0f;
    const float m = k * 2.0f;
    if (m < 1.0f) return 0.5f * Pow(1024.0f, m - 1.0f);
    return 0.5f * (2.0f - Pow(2.0f, -10.0f * (m - 1.0f)));
}

float Easing::Circular::In(float k) {
    // k must not exceed 1 here: the root of a negative number is NaN.
    return 1.0f - std::sqrt(1.0f - k * k);
}
float Easing::Circular::Out(float k) {
    const float n = k - 1.0f;
    return std::sqrt(1.0f - n * n);
}
float Easing::Circular::InOut(float k) {
    const float m = k * 2.0f;
    if (m < 1.0f) return -0.5f * (std::sqrt(1.0f - m * m) - 1.0f);
    const float n = m - 2.0f;
    return 0.5f * (std::sqrt(1.0f - n * n) + 1.0f);
}

float Easing::Elastic::In(float k) {
    // The bare formula gives about -1/1024 at k = 0, so the ends are pinned.
    if (Approximately(k, 0.0f)) return 0.0f;
    if (Approximately(k, 1.0f)) return 1.0f;
    return -Pow(2.0f, 10.0f * (k - 1.0f)) *
           std::sin((k - 1.0f - kElasticPhase) * (2.0f * kPi) / kElasticPeriod);
}
float Easing::Elastic::Out(float k) {
    if (Approximately(k, 0.0f)) return 0.0f;
    if (Approximately(k, 1.0f)) return 1.0f;
    // A sine wave dying away around 1: at k = 0.2 the sine is 1 and the factor 0.25, giving the
    // 1.25 peak region.
    return Pow(2.0f, -10.0f * k) * std::sin((k - kElasticPhase) * (2.0f * kPi) / kElasticPeriod) +
           1.0f;
}
float Easing::Elastic::InOut(float k) {
    const float m = k * 2.0f;
    const float n = m - 1.0f;
    // At the midpoint n is 0 and wave is -1, so both branches give 0.5 and the halves meet.
    const float wave = std::sin((n - kElasticPhase) * (2.0f * kPi) / kElasticPeriod);
    if (m < 1.0f) return -0.5f * Pow(2.0f, 10.0f * n) * wave;
    return Pow(2.0f, -10.0f * n) * wave * 0.5f + 1.0f;
}

float Easing::Back::In(float k) {
    const float s = kOvershoot;
    // Negative until k passes s / (s + 1), about 0.63; at k = 0.5 the result is about -0.088.
    return k * k * ((s + 1.0f) * k - s);
}
float Easing::Back::Out(float k) {
    const float s = kOvershoot;
    const float n = k - 1.0f;
    return n * n * ((s + 1.0f) * n + s) + 1.0f;
}
float Easing::Back::InOut(float k) {
    // Halving each part would also halve the overshoot. The larger constant makes up for it, so
    // the dip stays near 0.1 as in Back::In.
    const float s = kOvershootInOut;
    const float m = k * 2.0f;
    if (m < 1.0f) return 0.5f * (m * m * ((s + 1.0f) * m - s));
    const float n = m - 2.0f;
    return 0.5f * (n * n * ((s + 1.0f) * n + s) + 2.0f);
}

float Easing::Bounce::Out(float k) {
    const float b = kBounceFactor;
    // Four parabolas, each touching 1 where it meets the next. The second is centred on 1.5 / 2.75
    // with its low point at 0.75, so k = 0.5 gives 0.765625. The limits, centres and offsets
    // depend on each other and on b; changing one alone makes the curve jump.
    if (k < 1.0f / 2.75f) return b * k * k;
    if (k < 2.0f / 2.75f) {
        const float n = k - 1.5f / 2.75f;
        return b * n * n + 0.75f;
    }
    if (k < 2.5f / 2.75f) {
        const float n = k - 2.25f / 2.75f;
        return b * n * n + 0.9375f;
    }
    const float n = k - 2.625f / 2.75f;
    return b * n * n + 0.984375f;
}
float Easing::Bounce::In(float k) {
    return 1.0f - Out(1.0f - k);
}
float Easing::Bounce::InOut(float k) {
    // The first half is a mirrored Out at half size: k = 0.25 uses Out(0.5) and gives 0.1171875.
    if (k < 0.5f) return 0.5f * (1.0f - Out(1.0f - 2.0f * k));
    return 0.5f * Out(2.0f * k - 1.0f) + 0.5f;
}

float Easing::Evaluate(Ease ease, float k) {
    switch (ease) {
        case Ease::Linear:
            return Linear(k);
        case Ease::InQuad:
            return Quadratic::In(k);
        case Ease::InCubic:
            return Cubic::In(k);
        case Ease::InQuart:
            return Quartic::In(k);
        case Ease::InQuint:
            return Quintic::In(k);
        case Ease::InSine:
            return Sinusoidal::In(k);
        case Ease::InExpo:
            return Exponential::In(k);
        case Ease::InCirc:
            return Circular::In(k);
        case Ease::InElastic:
            return Elastic::In(k);
        case Ease::InBack:
            return Back::In(k);
        case Ease::InBounce:
            return Bounce::In(k);
        case Ease::OutQuad:
            return Quadratic::Out(k);
        case Ease::OutCubic:
            return Cubic::Out(k);
        case Ease::OutQuart:
            return Quartic::Out(k);
        case Ease::OutQuint:
            return Quintic::Out(k);
        case Ease::OutSine:
            return Sinusoidal::Out(k);
        case Ease::OutExpo:
            return Exponential::Out(k);
        case Ease::OutCirc:
            return Circular::Out(k);
        case Ease::OutElastic:
            return Elastic::Out(k);
        case Ease::OutBack:
            return Back::Out(k);
        case Ease::OutBounce:
            return Bounce::Out(k);
        case Ease::InOutQuad:
            return Quadratic::InOut(k);
        case Ease::InOutCubic:
            return Cubic::InOut(k);
        case Ease::InOutQuart:
            return Quartic::InOut(k);
        case Ease::InOutQuint:
            return Quintic::InOut(k);
        case Ease::InOutSine:
            return Sinusoidal::InOut(k);
        case Ease::InOutExpo:
            return Exponential::InOut(k);
        case Ease::InOutCirc:
            return Circular::InOut(k);
        case Ease::InOutElastic:
            return Elastic::InOut(k);
        case Ease::InOutBack:
            return Back::InOut(k);
        case Ease::InOutBounce:
            return Bounce::InOut(k);
    }
    // Reached only when an integer outside the enumeration was cast to Ease. Having no default
    // case lets compilers warn when a new enumerator is not handled.
    return 0.0f;
}

}  // namespace engine
