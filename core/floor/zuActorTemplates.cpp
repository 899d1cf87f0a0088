/*
 * Builds what an actor needs to be seen and animated: frame paths, an animator controller whose
 * clips key those frames, and the child object that shows them. Dress puts this on an existing
 * object, while MakeCustomer wraps it in a template that creates a new object for each spawn. Both
 * go through Controller and addPicture, so the clips and the child agree on one name. Pictures
 * come from zuArt, with a placeholder standing in for a missing standing picture.
 */
#include "core/floor/zuActorTemplates.h"

#include <cctype>
#include <cstdlib>

#include "core/data/GameData.h"
#include "core/floor/zuArt.h"
#include "core/floor/zuCustomer.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/object/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/resources/ObjectTemplate.h"

namespace zuActorTemplates {

namespace {

// Shared by the clips' spritePath and the child that addPicture creates. zuActor::Awake searches
// for the same name, so a change here has to be made there too.
constexpr std::string_view kSpriteChild = "Sprite";

// Numbers start at 0: base "Sprites/customer_0", kind "walk" and count 4 give
// "Sprites/customer_0_walk_0" up to "Sprites/customer_0_walk_3".
std::vector<std::string> numbered(const Frames& frames, std::string_view kind, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(frames.base + "_" + std::string(kind) + "_" + std::to_string(i));
    return out;
}

// Keys the pictures that exist evenly over the clip; none when any is missing, so a state
// never shows half its frames.
void keyFrames(engine::AnimationClip& clip, const Frames& frames,
               const std::vector<std::string>& paths) {
    // Sprites are gathered here first, and the clip is changed only after the last one has loaded,
    // so the early return leaves it without a path or keys.
    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    for (const std::string& path : paths) {
        auto sprite = zuArt::Load(path, frames.size, zuArt::kFeetPivot);
        if (!sprite) return;
        sprites.push_back(std::move(sprite));
    }
    clip.spritePath = std::string(kSpriteChild);
    // Each frame is keyed at its start: four walk frames over 0.6 seconds give a step of 0.15 and
    // keys at 0, 0.15, 0.3 and 0.45, so the last frame gets its full share before the loop.
    const float step = clip.length / static_cast<float>(sprites.size());
    for (std::size_t i = 0; i < sprites.size(); ++i)
        clip.sprites.push_back({step * static_cast<float>(i), std::move(sprites[i])});
}

}  // namespace

Frames CustomerFrames(std::string base) {
    return {std::move(base), "pay", kCustomerSize};
}

Frames WorkerFrames(const zuWorkerConfig& config) {
    return {"Sprites/" + config.name, "sell", kWorkerSize};
}

std::vector<std::string> IdleFramePaths(const Frames& frames) {
    return numbered(frames, "idle", 2);
}
std::vector<std::string> WalkFramePaths(const Frames& frames) {
    return numbered(frames, "walk", 4);
}
std::vector<std::string> ActFramePaths(const Frames& frames) {
    return numbered(frames, frames.act, 2);
}

std::shared_ptr<const engine::AnimatorController> Controller(std::string name, float actionSeconds,
                                                             const Frames* frames,
                                                             bool backToIdle) {
    auto controller = std::make_shared<engine::AnimatorController>(std::move(name));
    controller->AddParameter(std::string(zuActor::kActionTrigger),
                             engine::AnimatorParameterType::Trigger);
    controller->AddParameter(std::string(kWalkParameter), engine::AnimatorParameterType::Bool);
    const auto clip = [&](std::string state, float length, bool loop,
                          std::vector<std::string> paths) {
        engine::AnimationClip c;
        c.name = state;
        c.length = length;
        c.loop = loop;
        // Without frames the state still gets its length and loop flag, so transitions and exit
        // times work with no pictures keyed.
        if (frames) keyFrames(c, *frames, paths);
        controller->AddState(std::move(state), std::move(c));
    };
    clip("Idle", kIdleSeconds, true, frames ? IdleFramePaths(*frames) : std::vector<std::string>{});
    clip("Walk", kWalkSeconds, true, frames ? WalkFramePaths(*frames) : std::vector<std::string>{});
    clip("Act", actionSeconds, false, frames ? ActFramePaths(*frames) : std::vector<std::string>{});
    // The empty source name stands for any state. Allowing a transition to itself lets a trigger
    // that comes during "Act" start the action again.
    controller->AddTransition("", "Act")
        .When(std::string(zuActor::kActionTrigger))
        .canTransitionToSelf = true;
    controller->AddTransition("Idle", "Walk").When(std::string(kWalkParameter));
    controller->AddTransition("Walk", "Idle").WhenNot(std::string(kWalkParameter));
    // Exit time is counted in clip lengths, so 1 means the end of the action; a walk flag set
    // halfway through waits until then.
    controller->AddTransition("Act", "Walk").When(std::string(kWalkParameter)).WithExitTime(1);
    // Left out for customers because zuCustomer::leave waits for a non-looping state that has
    // reached its end. A return to the looping "Idle" could slip past that check and keep the
    // customer waiting.
    if (backToIdle) controller->AddTransition("Act", "Idle").WithExitTime(1);
    return controller;
}

engine::Color ParseColor(const std::string& text) {
    // Length and digits are checked up front because strtol would quietly stop at the first bad
    // character and still return a number.
    if (text.size() != 7 || text[0] != '#') return engine::Color::white();
    for (std::size_t i = 1; i < text.size(); ++i) {
        // The cast is needed because isxdigit is undefined for negative values, which a plain char
        // may hold for non-ASCII text.
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return engine::Color::white();
    }
    // Reads two hex digits as 0 to 1: "#FF8000" gives 255/255 = 1, 128/255 = about 0.5, and 0.
    const auto channel = [&](std::size_t at) {
        return static_cast<float>(std::strtol(text.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
    };
    return {channel(1), channel(3), channel(5), 1};
}

namespace {

std::shared_ptr<engine::Sprite> standing(const Frames& frames) {
    if (auto sprite = zuArt::Load(frames.base, frames.size, zuArt::kFeetPivot)) return sprite;
    return zuArt::Placeholder(frames.base, frames.size, zuArt::kFeetPivot);
}

engine::SpriteRenderer* addPicture(engine::GameObject* object, const Frames& frames,
                                   std::shared_ptr<engine::Sprite> sprite) {
    engine::GameObject* picture = engine::GameObject::CreateUI(std::string(kSpriteChild), object);
    engine::RectTransform& rect = *picture->rectTransform();
    // Both anchors and the pivot sit at the bottom centre with no offset, so the feet stay on the
    // parent's bottom edge whatever its height.
    rect.setAnchorMin({0.5f, 0});
    rect.setAnchorMax({0.5f, 0});
    rect.setPivot(zuArt::kFeetPivot);
    rect.setSizeDelta(frames.size);
    rect.setAnchoredPosition({0, 0});
    auto* renderer = picture->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = std::move(sprite);
    return renderer;
}

}  // namespace

void Dress(engine::GameObject* object, const std::string& name, const Frames& frames,
           float actionSeconds, bool backToIdle) {
    addPicture(object, frames, standing(frames));
    object->AddComponent<engine::Animator>()->set_controller(
        Controller(name, actionSeconds, &frames, backToIdle));
}

std::shared_ptr<const engine::ObjectTemplate> MakeCustomer(const zuCustomerTemplateConfig& config) {
    const Frames frames = CustomerFrames(config.sprite);
    // Controller, standing sprite and tint are prepared once and captured by the lambda, so all
    // customers of this template share them and a spawn only creates objects.
    auto controller = Controller(config.name, config.actionDuration, &frames);
    auto sprite = standing(frames);
    const engine::Color tint = ParseColor(config.color);
    return std::make_shared<engine::ObjectTemplate>(
        config.name, [controller, sprite, tint, frames](engine::GameObject* parent) {
            engine::GameObject* root = engine::GameObject::CreateUI("Customer", parent);
            root->rectTransform()->setSizeDelta(kCustomerSize);
            root->rectTransform()->setPivot({0.5f, 0});
            addPicture(root, frames, sprite)->color = tint;
            root->AddComponent<engine::Animator>()->set_controller(controller);
            // Added last: zuActor::Awake looks for the "Sprite" child and the animator, so both
            // have to exist by then.
            root->AddComponent<zuCustomer>();
            return root;
        });
}

std::vector<std::shared_ptr<const engine::ObjectTemplate>> MakeCustomers(
    const std::vector<zuCustomerTemplateConfig>& configs) {
    std::vector<std::shared_ptr<const engine::ObjectTemplate>> out;
    out.reserve(configs.size());
    for (const auto& c : configs)
        out.push_back(MakeCustomer(c));
    return out;
}

}  // namespace zuActorTemplates
