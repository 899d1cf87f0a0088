#pragma once
// The shop floor's characters as the scene would hold them: the animation state machine every
// actor runs (a looping idle or walk, and the one-shot action its "Action" trigger plays,
// ending in a state that neither loops nor runs on, so a customer may walk off once it has
// paid), the pictures its states key, and the customer templates of the game's data for the
// pool.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector.h"

struct zuCustomerTemplateConfig;
struct zuWorkerConfig;

namespace engine {
class AnimatorController;
class GameObject;
class ObjectTemplate;
}  // namespace engine

namespace zuActorTemplates {

inline constexpr float kIdleSeconds = 0.8f;
inline constexpr float kWalkSeconds = 0.6f;
inline constexpr engine::Vector2 kCustomerSize{90, 150};
inline constexpr engine::Vector2 kWorkerSize{110, 170};
// Set while the actor moves: "Walk" plays instead of "Idle".
inline constexpr std::string_view kWalkParameter = "Walk";

// An actor's pictures: base is the standing picture ("Sprites/customer_0"), the frames are
// base + "_idle_0/1", "_walk_0..3" and "_" + act + "_0/1".
struct Frames {
    std::string base;
    std::string act;  // "pay" (customers) or "sell" (workers)
    engine::Vector2 size;
};
Frames CustomerFrames(std::string base);
Frames WorkerFrames(const zuWorkerConfig& config);

// The pictures each state keys, in order.
std::vector<std::string> IdleFramePaths(const Frames& frames);
std::vector<std::string> WalkFramePaths(const Frames& frames);
std::vector<std::string> ActFramePaths(const Frames& frames);

// States "Idle" (looping, the default), "Walk" (looping, while the "Walk" bool is set) and
// "Act" (actionSeconds, one-shot); "Action" from any state starts "Act", which hands over to
// "Walk" only once it has ended, and, with backToIdle (a worker between sales), to "Idle".
// Without it "Act" holds at its end: a customer walks off once it has paid. With frames, the
// states key their pictures on the child "Sprite" (a state with a missing picture keys
// nothing; the renderer keeps what it shows).
std::shared_ptr<const engine::AnimatorController> Controller(std::string name, float actionSeconds,
                                                             const Frames* frames = nullptr,
                                                             bool backToIdle = false);

// "#RRGGBB" as a colour; white for anything else.
engine::Color ParseColor(const std::string& text);

// Gives an actor's object its child "Sprite" (feet at the object's bottom centre) showing the
// standing picture, or a plain placeholder of the layout size when the picture is missing,
// and an animator running Controller(name, actionSeconds, &frames, backToIdle).
void Dress(engine::GameObject* object, const std::string& name, const Frames& frames,
           float actionSeconds, bool backToIdle);

// A customer: a layout rectangle standing on its pivot, a child "Sprite" with the tinted
// sprite, an animator and a zuCustomer.
std::shared_ptr<const engine::ObjectTemplate> MakeCustomer(const zuCustomerTemplateConfig& config);
std::vector<std::shared_ptr<const engine::ObjectTemplate>> MakeCustomers(
    const std::vector<zuCustomerTemplateConfig>& configs);

}  // namespace zuActorTemplates
