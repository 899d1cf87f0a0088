#pragma once
// The base of every animated character on the shop floor (customers and workers): its own
// layout rectangle, its picture and its animation state machine. Pooled actors hear the
// pool's spawn and despawn hooks.

#include <string_view>

#include "platform/anim/Animator.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/pool/Poolable.h"
#include "platform/render/SpriteRenderer.h"

namespace engine {
class RectTransform;
}

class zuActor : public engine::Component, public engine::IPoolable {
public:
    std::string_view fullTypeName() const override { return "zuActor"; }

    // Editor values; whatever is left unset is found at creation: the actor's own layout
    // rectangle and animator, and the sprite renderer of the child named "Sprite".
    engine::RectTransform* _rectTransform = nullptr;
    engine::Ref<engine::SpriteRenderer> _spriteRenderer;
    engine::Ref<engine::Animator> _animator;

    engine::RectTransform* rectTransform() const { return _rectTransform; }
    engine::SpriteRenderer* spriteRenderer() const { return _spriteRenderer.get(); }
    engine::Animator* animator() const { return _animator.get(); }

    void OnSpawned() override {}
    void OnDespawned() override {}
    // Kills every tween running on the layout rectangle.
    virtual void Stop();
    // The one-shot action animation (a worker's sale, a customer's payment).
    virtual void ActOnce();

    static constexpr std::string_view kActionTrigger = "Action";

protected:
    void Awake() override;
};
