#pragma once
// The tween engine: owns every running tween and sequence, advances them once per frame
// (the frame loop's AfterRoutines phase; registered on first use) and recycles their state.
//
// Capacity: how many tweens and sequences are expected at once. The state for them is made
// up front; going beyond grows the capacity (with a warning), it never refuses a tween.
//
// A new run of the engine (Engine::Initialize, seen as the frame count starting over) drops
// the tweens of the previous run without their callbacks.

#include <functional>

#include "platform/math/Vector.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenCore.h"

namespace engine {

class Component;
class GameObject;
class Transform;

class Tweens {
public:
    static constexpr int kDefaultTweenCapacity = 200;
    static constexpr int kDefaultSequenceCapacity = 50;

    static void SetCapacity(int tweens, int sequences);
    static int tweenCapacity();
    static int sequenceCapacity();

    // Kills the tweens and sequences whose target is `target`, and the sequences holding a
    // tween with that target. Returns how many were killed.
    static int Kill(const void* target, bool complete = false);
    // Engine objects are matched as SetTarget keeps them, through their engine base: a
    // component whose class lists another base first is still found.
    static int Kill(const Component* target, bool complete = false) {
        return Kill(static_cast<const void*>(target), complete);
    }
    static int Kill(const Transform* target, bool complete = false) {
        return Kill(static_cast<const void*>(target), complete);
    }
    static int Kill(const GameObject* target, bool complete = false) {
        return Kill(static_cast<const void*>(target), complete);
    }
    // Kills those whose target object is `root` or lies beneath it (a pooled object going
    // back to its pool).
    static int KillInTree(const GameObject& root);
    static void KillAll(bool complete = false);
    static bool IsTweening(const void* target);
    static bool IsTweening(const Component* target) {
        return IsTweening(static_cast<const void*>(target));
    }
    static bool IsTweening(const Transform* target) {
        return IsTweening(static_cast<const void*>(target));
    }
    static bool IsTweening(const GameObject* target) {
        return IsTweening(static_cast<const void*>(target));
    }

    // Live tweens (nested ones included) and sequences.
    static int activeTweenCount();
    static int activeSequenceCount();

    // Drops everything at once, without callbacks.
    static void Clear();
    // One frame's step; the frame loop calls it.
    static void Update();

    // Makers behind engine::tween::To and friends.
    template <class T>
    static Tween Make(std::function<T()> getter, std::function<void(const T&)> setter, T endValue,
                      float duration) {
        detail::TweenCore* core = acquire(false);
        detail::ValueTrack<T> track;
        track.getter = std::move(getter);
        track.setter = std::move(setter);
        track.endValue = endValue;
        core->track = std::move(track);
        core->duration = duration < 0 ? 0 : duration;
        return Tween(core);
    }
    // onValue is the tween's setter as given (no wrapper around it to allocate).
    static Tween MakeNumber(float from, float to, float duration,
                            std::function<void(const float&)> onValue);
    static Sequence MakeSequence();

private:
    template <class Self>
    friend class TweenControl;
    friend class Sequence;

    static detail::TweenCore* acquire(bool sequence);
    static void kill(detail::TweenCore& core, bool complete);
    static void pause(detail::TweenCore& core, bool paused);
    static int killMatching(const std::function<bool(const detail::TweenCore&)>& matches,
                            bool complete);
};

}  // namespace engine
