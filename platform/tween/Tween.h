#pragma once
// Handles to running tweens and sequences.
//
//   auto move = engine::tween::AnchorPosY(rect, 80, 0.6f).SetEase(engine::Ease::OutQuad)
//                   .SetRelative().SetSnapping();
//   engine::tween::Sequence()
//       .AppendInterval(0.1f)
//       .Append(engine::tween::Number(0, 1, 1.0f, [rect](float t) { ... }))
//       .OnComplete(owner, [] { ... });           // runs only while `owner` lives
//
// A tween starts by itself: it advances from the frame it was made in (after the routines),
// by game time unless SetUnscaled. Its start value is read when its delay has run out, so a
// relative move starts from wherever the target is by then. Once complete it is gone: every
// handle to it reads as inactive and its operations do nothing. A handle is a small value
// (pointer and generation); copies refer to the same tween.
//
// Settings are meant for the frame a tween is made in; a tween appended to a sequence belongs
// to it and is driven by it (its delay becomes a gap before it on the sequence's timeline).

#include <cstdint>
#include <functional>

#include "platform/object/Object.h"
#include "platform/tween/Ease.h"

namespace engine {

class Component;
class GameObject;
class Transform;

namespace detail {
struct TweenCore;
}

// The settings and controls common to tweens and sequences.
template <class Self>
class TweenControl {
public:
    // Seconds to wait before it begins.
    Self& SetDelay(float seconds);
    // Real (unscaled) time instead of game time. For a sequence, its nested tweens follow it.
    Self& SetUnscaled(bool unscaled = true);
    // What Tweens::Kill(target) matches. An engine object also has to stay alive: once it is
    // destroyed the tween stops silently, without its callbacks.
    Self& SetTarget(const void* key);
    Self& SetTarget(const Transform* transform);
    Self& SetTarget(const Component* component);
    Self& SetTarget(const GameObject* object);
    Self& OnComplete(std::function<void()> callback);
    // The callback runs only while owner exists (callbacks hold weak handles).
    Self& OnComplete(const Object* owner, std::function<void()> callback);
    Self& OnUpdate(std::function<void()> callback);

    void Pause();
    void Play();
    // complete: jump to the end first, running the remaining callbacks.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

    bool IsActive() const;
    bool IsPlaying() const;
    // Seconds advanced so far, the delay included, and the whole length.
    float Elapsed() const;
    float Duration() const;

    bool operator==(const TweenControl& other) const { return core() == other.core(); }

protected:
    TweenControl() = default;
    explicit TweenControl(detail::TweenCore* core);
    detail::TweenCore* core() const;

    detail::TweenCore* _core = nullptr;
    std::uint32_t _generation = 0;

    friend class Tweens;
    friend class Sequence;
};

class Tween final : public TweenControl<Tween> {
public:
    Tween() = default;

    // Default OutQuad.
    Tween& SetEase(Ease ease);
    // The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    // Values are rounded to whole units (each component).
    Tween& SetSnapping(bool snapping = true);

private:
    using TweenControl::TweenControl;
    friend class Tweens;
    friend class Sequence;
};

class Sequence final : public TweenControl<Sequence> {
public:
    Sequence() = default;

    // At the end of the timeline.
    Sequence& Append(const Tween& tween);
    Sequence& Append(const Sequence& sequence);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    // At the start of the most recently added tween.
    Sequence& Join(const Tween& tween);
    // At a given time of the timeline.
    Sequence& Insert(float at, const Tween& tween);
    Sequence& InsertCallback(float at, std::function<void()> callback);

private:
    using TweenControl::TweenControl;
    Sequence& insertCore(detail::TweenCore* child, float at, bool isAppend);
    friend class Tweens;
};

}  // namespace engine
