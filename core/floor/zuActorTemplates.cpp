#include "core/floor/zuActorTemplates.h"

#include <cctype>
#include <cstdlib>

#include "core/data/GameData.h"
#include "core/floor/zuCustomer.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/object/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/resources/ObjectTemplate.h"

namespace zuActorTemplates {

std::shared_ptr<const engine::AnimatorController> Controller(std::string name,
                                                             float actionSeconds) {
    auto controller = std::make_shared<engine::AnimatorController>(std::move(name));
    controller->AddParameter(std::string(zuActor::kActionTrigger),
                             engine::AnimatorParameterType::Trigger);
    controller->AddState("Idle", kIdleSeconds, true);
    controller->AddState("Act", actionSeconds, false);
    controller->AddTransition("", "Act")
        .When(std::string(zuActor::kActionTrigger))
        .canTransitionToSelf = true;
    return controller;
}

engine::Color ParseColor(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return engine::Color::white();
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return engine::Color::white();
    }
    const auto channel = [&](std::size_t at) {
        return static_cast<float>(std::strtol(text.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
    };
    return {channel(1), channel(3), channel(5), 1};
}

std::shared_ptr<const engine::ObjectTemplate> MakeCustomer(const zuCustomerTemplateConfig& config) {
    auto controller = Controller(config.name, config.actionDuration);
    auto sprite = engine::Sprite::Create(config.sprite, nullptr,
                                         {0, 0, kCustomerSize.x, kCustomerSize.y}, {0.5f, 0});
    const engine::Color tint = ParseColor(config.color);
    return std::make_shared<engine::ObjectTemplate>(
        config.name, [controller, sprite, tint](engine::GameObject* parent) {
            engine::GameObject* root = engine::GameObject::CreateUI("Customer", parent);
            root->rectTransform()->setSizeDelta(kCustomerSize);
            root->rectTransform()->setPivot({0.5f, 0});
            engine::GameObject* picture = engine::GameObject::CreateUI("Sprite", root);
            auto* renderer = picture->AddComponent<engine::SpriteRenderer>();
            renderer->sprite = sprite;
            renderer->color = tint;
            root->AddComponent<engine::Animator>()->set_controller(controller);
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
