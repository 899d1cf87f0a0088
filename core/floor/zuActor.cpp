/*
 * Finds an actor's unset references at creation; the action and the stop later work through them
 * and do nothing when one is absent.
 */
#include "core/floor/zuActor.h"

#include "platform/object/GameObject.h"
#include "platform/tween/Tweens.h"

void zuActor::Awake() {
    if (!_rectTransform) _rectTransform = gameObject().rectTransform();
    if (!_spriteRenderer) {
        if (engine::GameObject* sprite = gameObject().FindChild("Sprite"))
            _spriteRenderer = sprite->GetComponent<engine::SpriteRenderer>();
    }
    if (!_animator) _animator = gameObject().GetComponent<engine::Animator>();
}

void zuActor::Stop() {
    // Tweens are looked up by the engine::Transform pointer, the same form zuCustomer::Move passes
    // as its target.
    if (_rectTransform) engine::Tweens::Kill(static_cast<const engine::Transform*>(_rectTransform));
}

void zuActor::ActOnce() {
    engine::Animator* anim = animator();
    if (!anim) return;
    anim->StopPlayback();
    anim->SetTrigger(kActionTrigger);
}
