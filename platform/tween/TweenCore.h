#pragma once
// The state of one tween or sequence, recycled by Tweens. Internal to the tween engine:
// game code holds Tween and Sequence handles.

#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/object/Object.h"
#include "platform/tween/Ease.h"

namespace engine {

class GameObject;

namespace detail {

template <class T>
struct ValueTrack {
    std::function<T()> getter;
    std::function<void(const T&)> setter;
    T endValue{};
    T from{};
    T to{};
    bool fixedFrom = false;  // `from` was given; the getter is not read at start
};

using Track = std::variant<std::monostate, ValueTrack<float>, ValueTrack<Vector2>,
                           ValueTrack<Vector3>, ValueTrack<Color>>;

struct TweenCore;

// One entry of a sequence's timeline: a nested tween or a callback, at a time in seconds.
struct SequenceItem {
    TweenCore* tween = nullptr;
    std::function<void()> callback;
    float at = 0;
    bool fired = false;
};

struct TweenCore {
    std::uint32_t generation = 0;
    bool inUse = false;
    bool isSequence = false;
    bool killed = false;
    bool started = false;
    bool completed = false;
    bool playing = true;
    bool relative = false;
    bool snapping = false;
    bool unscaled = false;
    bool stoppedSilently = false;  // its target (or a nested tween's) was destroyed
    TweenCore* parent = nullptr;   // the sequence that owns it

    Ease ease = Ease::OutQuad;
    float delay = 0;
    float duration = 0;
    double position = 0;  // seconds since it began, its delay included (double: no drift)

    Track track;

    // What Kill(target) matches, and what must stay alive for the tween to run.
    const void* targetKey = nullptr;
    const GameObject* targetObject = nullptr;
    std::shared_ptr<ObjectControl> targetLife;

    std::function<void()> onComplete;
    std::shared_ptr<ObjectControl> completeOwnerLife;  // set: onComplete only while it lives
    std::function<void()> onUpdate;

    // Sequences.
    std::vector<SequenceItem> items;  // ordered by `at`; `duration` is the timeline's length
    float lastInsertAt = 0;           // where a Join goes

    float fullDuration() const { return delay + duration; }
    bool targetDead() const { return targetLife && !targetLife->alive; }
};

// Sets what Kill(target) matches; Tweens counts the tweens naming each target.
void SetTargetKey(TweenCore& core, const void* key);

}  // namespace detail
}  // namespace engine
