#pragma once
// The floating text's template, as the layout holds it: a small rectangle with a group
// opacity, the critical sale's burst behind a centred label (when its picture is there), carrying
// a zuUiTextDisplay with the data's timings.

#include <memory>

#include "platform/math/Vector.h"

struct zuFloatingTextConfig;

namespace engine {
class ObjectTemplate;
}

namespace zuFloatingTextTemplate {

inline constexpr int kFontSize = 44;
inline constexpr float kWidth = 480;
inline constexpr float kHeight = 64;
inline constexpr engine::Color kShadowColor{0.16f, 0.1f, 0.12f, 0.9f};
inline constexpr float kBurstSize = 96;  // before the critical text's pop-out scale

std::shared_ptr<const engine::ObjectTemplate> Make(const zuFloatingTextConfig& config);

}  // namespace zuFloatingTextTemplate
