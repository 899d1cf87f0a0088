/*
 * Implements the handles through which game code configures, controls and nests tweens. Each
 * operation first resolves the handle to its live state and does nothing when that fails, which
 * lets a stale handle be used freely. Settings are written straight into the state, where the
 * stepping code in Tweens reads them, while pausing and killing are passed on to Tweens. A
 * sequence is built by giving a child a parent and placing it on a timeline sorted by time; from
 * then on the parent drives it. Setters return the handle itself so that calls can be chained.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <string>

#include "platform/log/Log.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/tween/Tweens.h"

namespace engine {

using detail::TweenCore;

template <class Self>
TweenControl<Self>::TweenControl(TweenCore* core)
    : _core(core), _generation(core ? core->generation : 0) {}

// States are recycled, so the pointer alone proves nothing. The generation is raised at each
// recycling: a handle taken at generation 3 no longer resolves once the state is at 4. A killed
// state also reads as gone, even while it waits to be recycled.
template <class Self>
TweenCore* TweenControl<Self>::core() const {
    if (!_core || !_core->inUse || _core->generation != _generation || _core->killed)
        return nullptr;
    return _core;
}

template <class Self>
Self& TweenControl<Self>::SetDelay(float seconds) {
    // Once started, the delay is already part of the elapsed position; changing it would shift the
    // progress of a running tween.
    if (TweenCore* c = core(); c && !c->started) c->delay = std::max(seconds, 0.0f);
    return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenControl<Self>::SetUnscaled(bool unscaled) {
    // This is read on each step for tweens that stand alone, so it can be switched midway. A
    // nested tween receives its time from its sequence and its own flag has no effect.
    if (TweenCore* c = core()) c->unscaled = unscaled;
    return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenControl<Self>::SetTarget(const void* key) {
    if (TweenCore* c = core()) {
        // The key goes through SetTargetKey rather than a plain assignment because Tweens keeps a
        // count per key, and Kill skips its search when that count is zero.
        detail::SetTargetKey(*c, key);
        // A bare key has no life to watch, so what an earlier SetTarget stored is dropped;
        // otherwise the old object's destruction would still stop this tween.
        c->targetObject = nullptr;
        c->targetLife.reset();
    }
    return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenControl<Self>::SetTarget(const Transform* transform) {
    if (TweenCore* c = core()) {
        detail::SetTargetKey(*c, transform);
        c->targetObject = transform ? &transform->gameObject() : nullptr;
        // A transform is watched through its game object's control block; the component overload
        // below watches the component's own.
        c->targetLife = transform ? transform->gameObject().control() : nullptr;
    }
    return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenControl<Self>::SetTarget(const Component* component) {
    if (TweenCore* c = core()) {
        detail::SetTargetKey(*c, component);
        c->targetObject = component ? &component->gameObject() : nullptr;
        c->targetLife = component ? component->control() : nullptr;
    }
    return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenControl<Self>::SetTarget(const GameObject* object) {
    if (TweenCore* c = core()) {
        detail::SetTargetKey(*c, object);
        c->targetObject = object;
        c->targetLife = object ? object->control() : nullptr;
    }
    return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenControl<Self>::OnComplete(std::function<void()> callback) {
    if (TweenCore* c = core()) {
        c->onComplete = std::move(callback);
        // Clears the owner left by an earlier call, which would otherwise go on deciding whether
        // this new callback runs.
        c->completeOwnerLife = nullptr;
    }
    return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenControl<Self>::OnComplete(const Object* owner, std::function<void()> callback) {
    // A null owner means no condition, not a callback that never runs.
    if (!owner) return OnComplete(std::move(callback));
    // The owner's life is kept beside the callback, not wrapped around it: no heap block.
    if (TweenCore* c = core()) {
        c->onComplete = std::move(callback);
        c->completeOwnerLife = owner->control();
    }
    return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenControl<Self>::OnUpdate(std::function<void()> callback) {
    if (TweenCore* c = core()) c->onUpdate = std::move(callback);
    return static_cast<Self&>(*this);
}

template <class Self>
void TweenControl<Self>::Pause() {
    if (TweenCore* c = core()) Tweens::pause(*c, true);
}

template <class Self>
void TweenControl<Self>::Play() {
    if (TweenCore* c = core()) Tweens::pause(*c, false);
}

template <class Self>
void TweenControl<Self>::Kill(bool complete) {
    if (TweenCore* c = core()) Tweens::kill(*c, complete);
}

template <class Self>
bool TweenControl<Self>::IsActive() const {
    return core() != nullptr;
}

template <class Self>
bool TweenControl<Self>::IsPlaying() const {
    const TweenCore* c = core();
    if (!c) return false;
    // A nested tween moves only if every sequence above it does, so one paused ancestor makes it
    // read as not playing.
    for (const TweenCore* p = c; p; p = p->parent) {
        if (!p->playing) return false;
    }
    return true;
}

template <class Self>
float TweenControl<Self>::Elapsed() const {
    const TweenCore* c = core();
    // The position is not clamped for a tween that stands alone, so inside the callbacks of its
    // last step this can be slightly more than Duration.
    return c ? static_cast<float>(c->position) : 0.0f;
}

template <class Self>
float TweenControl<Self>::Duration() const {
    const TweenCore* c = core();
    return c ? c->fullDuration() : 0.0f;
}

// The member templates are defined in this source file, so both kinds of handle are instantiated
// here for other files to link against.
template class TweenControl<Tween>;
template class TweenControl<Sequence>;

Tween& Tween::SetEase(Ease ease) {
    if (TweenCore* c = core()) c->ease = ease;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    // The end value is worked out once, at the start, so a later change could have no effect on
    // it.
    if (TweenCore* c = core(); c && !c->started) c->relative = relative;
    return *this;
}

Tween& Tween::SetSnapping(bool snapping) {
    if (TweenCore* c = core()) c->snapping = snapping;
    return *this;
}

// Places a child on the timeline. A refused child is left untouched and goes on running by itself.
// A dead handle on either side is ignored without a warning.
Sequence& Sequence::insertCore(TweenCore* child, float at, bool isAppend) {
    TweenCore* seq = core();
    if (!seq || !child) return *this;
    auto refuse = [this](const char* why) -> Sequence& {
        Log::Warning(std::string("engine.Sequence : ") + why);
        return *this;
    };
    if (seq->started) return refuse("a sequence that has started takes no more tweens");
    if (child->parent) return refuse("the tween already belongs to a sequence");
    // The position test also catches a child that is still waiting in its delay but has already
    // been stepped.
    if (child->started || child->position > 0) return refuse("the tween has already started");
    // The child may be the outermost sequence that contains this one. Accepting it would close a
    // loop that the recursive stepping and killing could never leave.
    for (const TweenCore* p = seq; p; p = p->parent) {
        if (p == child) return refuse("a sequence cannot hold itself");
    }
    if (isAppend) at = seq->duration;
    at = std::max(at, 0.0f);
    child->parent = seq;
    detail::SequenceItem item;
    item.tween = child;
    item.at = at;
    // upper_bound puts the new item after those with an equal time, so items at the same moment
    // run in the order they were added.
    auto pos = std::upper_bound(seq->items.begin(), seq->items.end(), at,
                                [](float t, const detail::SequenceItem& i) { return t < i.at; });
    seq->items.insert(pos, std::move(item));
    // With a timeline of 1 s, appending a tween with delay 0.5 and duration 2 places it at 1 and
    // lengthens the timeline to 3.5. A Join after that also starts at 1.
    seq->duration = std::max(seq->duration, at + child->fullDuration());
    seq->lastInsertAt = at;
    return *this;
}

Sequence& Sequence::Append(const Tween& tween) {
    return insertCore(tween.core(), 0, true);
}
Sequence& Sequence::Append(const Sequence& sequence) {
    return insertCore(sequence.core(), 0, true);
}
Sequence& Sequence::Join(const Tween& tween) {
    TweenCore* seq = core();
    // Intervals and callbacks do not move lastInsertAt, so a Join after AppendInterval still lines
    // up with the last added tween. In an empty sequence it goes to 0.
    return insertCore(tween.core(), seq ? seq->lastInsertAt : 0, false);
}
Sequence& Sequence::Insert(float at, const Tween& tween) {
    return insertCore(tween.core(), at, false);
}

Sequence& Sequence::AppendInterval(float seconds) {
    // An interval is only extra length, with no item of its own. At the end of a sequence it
    // therefore postpones completion.
    if (TweenCore* seq = core(); seq && !seq->started) seq->duration += std::max(seconds, 0.0f);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    TweenCore* seq = core();
    // A tween appended next gets the same time but sits later in the list, so the callback fires
    // before that tween's first step.
    return InsertCallback(seq ? seq->duration : 0, std::move(callback));
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> callback) {
    TweenCore* seq = core();
    if (!seq || seq->started) return *this;
    at = std::max(at, 0.0f);
    detail::SequenceItem item;
    item.callback = std::move(callback);
    item.at = at;
    auto pos = std::upper_bound(seq->items.begin(), seq->items.end(), at,
                                [](float t, const detail::SequenceItem& i) { return t < i.at; });
    seq->items.insert(pos, std::move(item));
    // A callback beyond the end stretches the timeline, so it is reached before the sequence
    // completes.
    seq->duration = std::max(seq->duration, at);
    return *this;
}

}  // namespace engine
