/*
 * Moves a customer by one tween at a time and ends its visit with a coroutine. Move keeps the walk
 * in _walk and starts a 0-to-1 tween; stepWalk turns its value into a position, and endWalk
 * settles on the target and runs the callback. leave takes the same path for the walk out, with
 * the return to the pool as its callback.
 */
#include "core/floor/zuCustomer.h"

#include <utility>

#include "core/floor/zuActorTemplates.h"
#include "core/floor/zuCustomerManager.h"
#include "core/floor/zuFloorLinks.h"
#include "framework/runtime/CachedYield.h"
#include "platform/object/GameObject.h"
#include "platform/pool/Pools.h"
#include "platform/tween/Easing.h"
#include "platform/tween/Shortcuts.h"

namespace {

float eased(float from, float to, float t, engine::Ease ease) {
    return from + (to - from) * engine::Easing::Evaluate(ease, t);
}

// The walk frames play while a walk runs.
void setWalking(engine::Animator* animator, bool walking) {
    if (animator) animator->SetBool(zuActorTemplates::kWalkParameter, walking);
}

}  // namespace

// Until the first Move, and again after a change of parent, the target is kNoTarget, so a customer
// not yet sent anywhere is not ready.
bool zuCustomer::isReady() const {
    const engine::RectTransform* rect = rectTransform();
    return rect && engine::Vector2::Approximately(rect->anchoredPosition(), _lastMoveTarget);
}

bool zuCustomer::Move(engine::Vector2 target, float delay, float duration, engine::Ease easeTypeX,
                      engine::Ease easeTypeY, std::function<void()> callbackOrNull) {
    if (engine::Vector2::Approximately(target, _lastMoveTarget)) return false;
    // Must come before _walk is refilled: it clears the old callback, so a replaced walk never
    // reports an arrival.
    Stop();
    _lastMoveTarget = target;
    engine::RectTransform* rect = rectTransform();
    if (!rect) return false;
    const engine::Vector2 from = rect->anchoredPosition();
    // Only the walking time shrinks, not the delay: a duration of 1.0 at factor 2 takes 0.5 after
    // the full delay.
    const float length = duration / zuFloorLinks::accelMultiplier();
    // One delayed tween rather than a sequence of a pause and a tween: the same walk, and a
    // walk replaced in the frame it was made in leaves nothing behind in the tween engine.
    _walk.rect = rect;
    _walk.from = from;
    _walk.target = target;
    _walk.easeX = easeTypeX;
    _walk.easeY = easeTypeY;
    _walk.done = std::move(callbackOrNull);
    // The tween stays linear because stepWalk bends t by each axis's own curve; another ease here
    // would add to both.
    _moveSequence = engine::tween::Number(0, 1, length, [this](float t) { stepWalk(t); })
                        .SetEase(engine::Ease::Linear)
                        .SetDelay(delay)
                        .SetTarget(static_cast<const engine::Transform*>(rect))
                        .OnComplete(this, [this] { endWalk(); });
    setWalking(animator(), true);
    return true;
}

void zuCustomer::stepWalk(float t) const {
    _walk.rect->setAnchoredPosition({eased(_walk.from.x, _walk.target.x, t, _walk.easeX),
                                     eased(_walk.from.y, _walk.target.y, t, _walk.easeY)});
}

void zuCustomer::endWalk() {
    // Taken out first: the callback may start the next walk, which sets a new one.
    std::function<void()> done = std::move(_walk.done);
    _walk.done = nullptr;
    setWalking(animator(), false);
    // Placed before the callback runs, so isReady() already holds inside it.
    if (engine::RectTransform* r = rectTransform()) r->setAnchoredPosition(_walk.target);
    if (done) done();
}

void zuCustomer::Stop() {
    zuActor::Stop();
    _moveSequence.Kill();
    _moveSequence = {};
    _walk.done = nullptr;
    setWalking(animator(), false);
}

void zuCustomer::Exit() {
    StartCoroutine(leave());
}

// Anchored positions are relative to the parent, so the same numbers now mean another place and
// Move must not refuse them.
void zuCustomer::OnTransformParentChanged() {
    _lastMoveTarget = kNoTarget;
}

engine::Routine zuCustomer::leave() {
    ActOnce();
    if (engine::SpriteRenderer* sprite = spriteRenderer()) sprite->sortingOrder = -1;
    co_yield CUtility::CachedYield::WaitForEndOfFrame();
    for (;;) {
        const engine::Animator* anim = animator();
        if (!anim || !anim->isActiveAndEnabled()) break;
        const engine::AnimatorStateInfo state = anim->GetCurrentAnimatorStateInfo(0);
        // A looping state never counts as finished; a one-shot state does after one full play,
        // when normalizedTime reaches 1.
        if (!state.loop && state.normalizedTime >= 1) break;
        co_yield CUtility::CachedYield::WaitForEndOfFrame();
    }
    engine::RectTransform* root =
        zuCustomerManager::isCreated() ? zuCustomerManager::Instance()->customerRoot() : nullptr;
    if (!root) {
        // Nowhere to walk to: back to the pool at once.
        engine::Pools::Despawn(&gameObject());
        co_return;
    }
    gameObject().SetParent(&root->gameObject(), true);
    if (engine::SpriteRenderer* sprite = spriteRenderer()) sprite->flipX = true;
    Move({0, 0}, 0.1f, 1.0f, engine::Ease::InExpo, engine::Ease::Linear,
         [this] { engine::Pools::Despawn(&gameObject()); });
}
