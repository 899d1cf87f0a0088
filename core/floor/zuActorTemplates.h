#pragma once
// The shop floor's characters as the scene would hold them: the animation state machine every
// actor runs (a looping idle or walk, and the one-shot action its "Action" trigger plays,
// ending in a state that neither loops nor runs on, so a customer may walk off once it has
// paid) and the customer templates of the game's data for the pool.

#include <memory>
#include <string>
#include <vector>

#include "platform/math/Vector.h"

struct zuCustomerTemplateConfig;

namespace engine {
class AnimatorController;
class ObjectTemplate;
}  // namespace engine

namespace zuActorTemplates {

inline constexpr float kIdleSeconds = 0.8f;
inline constexpr engine::Vector2 kCustomerSize{90, 150};

// States "Idle" (looping, the default) and "Act" (actionSeconds, one-shot); "Action" from any
// state starts "Act".
std::shared_ptr<const engine::AnimatorController> Controller(std::string name, float actionSeconds);

// "#RRGGBB" as a colour; white for anything else.
engine::Color ParseColor(const std::string& text);

// A customer: a layout rectangle standing on its pivot, a child "Sprite" with the tinted
// sprite, an animator and a zuCustomer.
std::shared_ptr<const engine::ObjectTemplate> MakeCustomer(const zuCustomerTemplateConfig& config);
std::vector<std::shared_ptr<const engine::ObjectTemplate>> MakeCustomers(
    const std::vector<zuCustomerTemplateConfig>& configs);

}  // namespace zuActorTemplates
