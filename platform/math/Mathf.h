#pragma once
// Single-precision helpers with the engine's exact meanings. The economy's formulas are stated
// in 32-bit float arithmetic, so each helper computes in float in the order written here:
// another algebraically equal form (a * (1 - t) + b * t) can land one unit lower or higher
// after a fixed-point truncation.

#include <cmath>
#include <limits>

namespace engine {

class Mathf {
public:
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;

    static constexpr float Clamp(float value, float min, float max) {
        return value < min ? min : (value > max ? max : value);
    }
    static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

    // a + (b - a) * t with t clamped to 0..1.
    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Where value lies between a and b, clamped to 0..1; 0 when a equals b.
    static constexpr float InverseLerp(float a, float b, float value) {
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }

    // Equal within a few units of the last place of the larger value (at least a tiny
    // absolute margin, so values near zero compare sensibly).
    static bool Approximately(float a, float b) {
        const float scale = std::fmax(std::fabs(a), std::fabs(b));
        return std::fabs(b - a) <
               std::fmax(1e-6f * scale, std::numeric_limits<float>::denorm_min() * 8.0f);
    }

    // Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
    static float Round(float value) { return std::nearbyint(value); }
    static int RoundToInt(float value) { return ToInt(std::nearbyint(value)); }
    static int FloorToInt(float value) { return ToInt(std::floor(value)); }
    static int CeilToInt(float value) { return ToInt(std::ceil(value)); }

private:
    // Out of range and NaN give the smallest int, as the usual float-to-int instruction does,
    // instead of undefined behaviour.
    static int ToInt(float whole) {
        if (!(whole >= -2147483648.0f && whole < 2147483648.0f))
            return std::numeric_limits<int>::min();
        return static_cast<int>(whole);
    }
};

}  // namespace engine
