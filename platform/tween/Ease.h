#pragma once
// The easing curves, in the order that layout components store them (Linear = 0, then the ten
// ease-in curves, the ten ease-out curves and the ten ease-in-out curves).

#include <cstdint>

namespace engine {

enum class Ease : std::int32_t {
    Linear,
    InQuad,
    InCubic,
    InQuart,
    InQuint,
    InSine,
    InExpo,
    InCirc,
    InElastic,
    InBack,
    InBounce,
    OutQuad,
    OutCubic,
    OutQuart,
    OutQuint,
    OutSine,
    OutExpo,
    OutCirc,
    OutElastic,
    OutBack,
    OutBounce,
    InOutQuad,
    InOutCubic,
    InOutQuart,
    InOutQuint,
    InOutSine,
    InOutExpo,
    InOutCirc,
    InOutElastic,
    InOutBack,
    InOutBounce,
};

inline constexpr int kEaseCount = 31;

}  // namespace engine
