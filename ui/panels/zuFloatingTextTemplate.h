#pragma once
// The floating text's template, as the layout holds it: a small rectangle with a group
// opacity and a centred label, carrying a zuUiTextDisplay with the data's timings.

#include <memory>

struct zuFloatingTextConfig;

namespace engine {
class ObjectTemplate;
}

namespace zuFloatingTextTemplate {

inline constexpr int kFontSize = 44;
inline constexpr float kWidth = 480;
inline constexpr float kHeight = 64;

std::shared_ptr<const engine::ObjectTemplate> Make(const zuFloatingTextConfig& config);

}  // namespace zuFloatingTextTemplate
