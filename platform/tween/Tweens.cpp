/*
 * Owns the state of every tween and sequence and advances it once a frame. New states come from a
 * free list into a pending list, join the roots at the next step, and are moved to an absolute
 * position that a sequence passes down to its children. Ending is in two stages: a state is marked
 * killed at once, which makes its handles inactive, and is recycled by Flush when no step is
 * running. This lets callbacks make and kill tweens during a step without disturbing the list
 * being walked. There is no locking; everything shares one State.
 */
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/log/Log.h"
#include "platform/loop/Engine.h"
#include "platform/object/GameObject.h"
#include "platform/object/ScratchLists.h"
#include "platform/time/Time.h"
#include "platform/tween/Easing.h"

namespace engine {

using detail::TweenCore;

namespace {

constexpr std::string_view kTypeName = "engine.Tweens";
// Float frame steps summed in double still land a hair short of a whole duration.
constexpr double kEndTolerance = 1e-6;

// storage owns the states, and the other lists borrow from it. The unique_ptrs keep addresses
// fixed while storage grows, which handles, parents and items rely on. The live counts include
// nested tweens and drop when a state is marked killed, before it returns to freeList.
struct State {
    std::vector<std::unique_ptr<TweenCore>> storage;
    std::vector<TweenCore*> freeList;
    std::vector<TweenCore*> roots;    // advanced every frame
    std::vector<TweenCore*> pending;  // made since the last step began; joins `roots` next step
    int tweenCapacity = Tweens::kDefaultTweenCapacity;
    int sequenceCapacity = Tweens::kDefaultSequenceCapacity;
    int liveTweens = 0;
    int liveSequences = 0;
    bool updating = false;
    bool hookRegistered = false;
    long long lastFrame = 0;
    // Per target key, how many tweens in use (running, nested or killed and not yet
    // recycled) name it, sorted by key: a Kill of a target no tween names scans nothing.
    // Entries at zero stay (the same targets come back) until the list would have to grow,
    // so it stops allocating once it holds the live targets.
    std::vector<std::pair<const void*, int>> targetCounts;
};

// Built on first use, so a tween made during static initialization finds it ready.
State& state() {
    static State s;
    return s;
}

// Gives the entry for the key or, if there is none, the place to insert it, so callers must
// compare the key. std::less is used because a plain < between unrelated pointers has no
// guaranteed order.
std::vector<std::pair<const void*, int>>::iterator FindTargetCount(const void* key) {
    auto& counts = state().targetCounts;
    return std::lower_bound(counts.begin(), counts.end(), key,
                            [](const auto& entry, const void* k) {
                                return std::less<const void*>{}(entry.first, k);
                            });
}

// A key that is being uncounted is still in the list, since entries above zero are not swept out.
void CountTarget(const void* key, int change) {
    if (!key) return;
    auto& counts = state().targetCounts;
    auto it = FindTargetCount(key);
    if (it == counts.end() || it->first != key) {
        if (counts.size() == counts.capacity()) {
            std::erase_if(counts, [](const auto& entry) { return entry.second == 0; });
            // The sweep moved the entries, so the earlier iterator is no longer valid.
            it = FindTargetCount(key);
        }
        it = counts.insert(it, {key, 0});
    }
    it->second += change;
}

bool TargetNamed(const void* key) {
    const auto it = FindTargetCount(key);
    return it != state().targetCounts.end() && it->first == key && it->second > 0;
}

// Logs the exception being handled.
void LogFailure(std::string_view what) {
    std::string line = std::string(kTypeName) + " : " + std::string(what) + ": ";
    try {
        // Rethrows the exception in flight to learn its type. This works only from inside a catch
        // block; with no exception active it would end the program.
        throw;
    } catch (const std::exception& e) {
        line += e.what();
    } catch (...) {
        line += "unknown exception";
    }
    Log::Error(line);
}

// A failing callback is logged and swallowed here, so its tween carries on. Failures of getters
// and setters are not caught here and reach the handler in Update.
void Call(const std::function<void()>& fn) {
    if (!fn) return;
    try {
        fn();
    } catch (...) {
        LogFailure("a tween callback failed");
    }
}

void CallCompletion(const TweenCore& core) {
    // The owner is checked at the moment of completion. If it is gone the tween still counts as
    // completed, but nothing is called.
    if (core.completeOwnerLife && !core.completeOwnerLife->alive) return;
    Call(core.onComplete);
}

// std::round takes halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
float Snap(float v) {
    return std::round(v);
}
Vector2 Snap(Vector2 v) {
    return {std::round(v.x), std::round(v.y)};
}
Vector3 Snap(Vector3 v) {
    return {std::round(v.x), std::round(v.y), std::round(v.z)};
}
Color Snap(Color c) {
    return {std::round(c.r), std::round(c.g), std::round(c.b), std::round(c.a)};
}

float Add(float a, float b) {
    return a + b;
}
Vector2 Add(Vector2 a, Vector2 b) {
    return a + b;
}
Vector3 Add(Vector3 a, Vector3 b) {
    return a + b;
}
Color Add(Color a, Color b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}

// q is not limited to 0..1, because back and elastic curves go past the ends: from 0 to 10 at q =
// 1.1 gives 11.
float Lerp(float a, float b, float q) {
    return a + (b - a) * q;
}
Vector2 Lerp(Vector2 a, Vector2 b, float q) {
    return a + (b - a) * q;
}
Vector3 Lerp(Vector3 a, Vector3 b, float q) {
    return a + (b - a) * q;
}
Color Lerp(Color a, Color b, float q) {
    return {Lerp(a.r, b.r, q), Lerp(a.g, b.g, q), Lerp(a.b, b.b, q), Lerp(a.a, b.a, q)};
}

// Reads the start value and works out the end value.
void Startup(TweenCore& core) {
    // Set before the getter runs, so SetDelay and SetRelative are already closed to anything the
    // getter calls.
    core.started = true;
    std::visit(
        [&](auto& track) {
            using T = std::decay_t<decltype(track)>;
            if constexpr (!std::is_same_v<T, std::monostate>) {
                // With neither a fixed start nor a getter, the start stays at the type's default
                // value.
                if (!track.fixedFrom && track.getter) track.from = track.getter();
                // A relative tween from 30 with an end value of 80 runs to 110; otherwise it runs
                // to 80.
                track.to = core.relative ? Add(track.from, track.endValue) : track.endValue;
            }
        },
        core.track);
}

// Writes the value for progress t. From 0 to 80 with OutQuad, t = 0.5 eases to 0.75 and gives 60.
// From t = 1 on, the end value is used as it is, since the float arithmetic of the curve and Lerp
// might miss it slightly.
void Apply(TweenCore& core, float t) {
    std::visit(
        [&](auto& track) {
            using T = std::decay_t<decltype(track)>;
            if constexpr (!std::is_same_v<T, std::monostate>) {
                if (!track.setter) return;
                auto value = t >= 1.0f ? track.to
                                       : Lerp(track.from, track.to, Easing::Evaluate(core.ease, t));
                // Rounding comes last and covers the end value too, so a snapped tween towards
                // 10.4 finishes on 10.
                if (core.snapping) value = Snap(value);
                track.setter(value);
            }
        },
        core.track);
}

// Nested tweens count as well: a target named deep inside a sequence makes the outermost sequence
// match, and that is what gets killed.
bool ContainsTarget(const TweenCore& core, const void* target) {
    if (core.targetKey == target) return true;
    for (const auto& item : core.items) {
        if (item.tween && ContainsTarget(*item.tween, target)) return true;
    }
    return false;
}

bool TargetInTree(const TweenCore& core, const GameObject& root) {
    // The life is tested before targetObject is followed, because the pointer may outlast the
    // object. Tweens with a bare key have no object and do not match.
    if (core.targetObject && core.targetLife && core.targetLife->alive &&
        (core.targetObject == &root || core.targetObject->IsChildOf(&root))) {
        return true;
    }
    for (const auto& item : core.items) {
        if (item.tween && TargetInTree(*item.tween, root)) return true;
    }
    return false;
}

// TargetInTree for a tree given as the list of its objects.
bool TargetInList(const TweenCore& core, const std::vector<const GameObject*>& tree) {
    // Only addresses are compared here, but the life still matters: a new object may occupy the
    // address of a destroyed one.
    if (core.targetObject && core.targetLife && core.targetLife->alive &&
        std::find(tree.begin(), tree.end(), core.targetObject) != tree.end()) {
        return true;
    }
    for (const auto& item : core.items) {
        if (item.tween && TargetInList(*item.tween, tree)) return true;
    }
    return false;
}

// Declared ahead because sequences and GoTo call each other for nested children.
void GoTo(TweenCore& core, double position);

// Takes a position counted from the beginning of the delay, not a time step. With delay 0.5 and
// duration 2, position 1.5 gives local 1 and t = 0.5.
void GoToTween(TweenCore& core, double position) {
    core.position = position;
    if (core.completed || position < core.delay) return;
    if (core.targetDead()) {
        // Stops silently: no value, no callbacks.
        core.completed = core.stoppedSilently = true;
        return;
    }
    // Reached only after the delay, so the start value is the target's state at that moment.
    if (!core.started) Startup(core);
    const double local = position - core.delay;
    // A zero duration goes straight to the end and avoids the division.
    const float t = (core.duration <= 0 || local + kEndTolerance >= core.duration)
                        ? 1.0f
                        : static_cast<float>(local / core.duration);
    Apply(core, t);
    Call(core.onUpdate);
    // The flags are read again because the setter or onUpdate may have killed the tween during a
    // frame step.
    if (t >= 1.0f && !core.killed && !core.completed) {
        // Marked before the callback runs, so calling Complete from inside it does not complete
        // the tween a second time.
        core.completed = true;
        CallCompletion(core);
    }
}

void GoToSequence(TweenCore& seq, double position) {
    seq.position = position;
    if (seq.completed || position < seq.delay) return;
    if (seq.targetDead()) {
        seq.completed = seq.stoppedSilently = true;
        return;
    }
    // Set before the walk. From here on insertions are refused, so callbacks cannot change the
    // items while they are iterated.
    seq.started = true;
    double p = position - seq.delay;
    // The position is pinned to the exact length, so an item placed right at the end passes the
    // test below and the completion test holds.
    if (p + kEndTolerance >= seq.duration) p = seq.duration;
    for (auto& item : seq.items) {
        if (seq.killed) return;
        // Items are sorted by time, so none after this one is due either. A long frame can pass
        // several, and they run in timeline order within one step.
        if (item.at > p) break;
        if (!item.tween) {
            // Earlier items are visited again on each step, so the flag keeps a callback to one
            // run.
            if (!item.fired) {
                item.fired = true;
                Call(item.callback);
            }
            continue;
        }
        TweenCore& child = *item.tween;
        if (child.completed) continue;
        // The child's position is counted from its place on the timeline and stops at its full
        // length. With the child at 1, its length 1 and p = 2.5, it goes to 1 and completes, not
        // to 1.5.
        GoTo(child, std::min(p - item.at, static_cast<double>(child.fullDuration())));
        if (child.stoppedSilently) {
            // What it animates is gone: the whole sequence stops, its callbacks unrun.
            seq.completed = seq.stoppedSilently = true;
            return;
        }
    }
    // Checked once more because the last item's callback may have killed the sequence.
    if (seq.killed) return;
    Call(seq.onUpdate);
    if (p >= seq.duration && !seq.killed && !seq.completed) {
        seq.completed = true;
        CallCompletion(seq);
    }
}

void GoTo(TweenCore& core, double position) {
    if (core.isSequence)
        GoToSequence(core, position);
    else
        GoToTween(core, position);
}

void MarkKilled(TweenCore& core) {
    // Keeps the live counts right when a state is killed twice, for instance by a callback and
    // then by Update.
    if (core.killed) return;
    core.killed = true;
    auto& s = state();
    if (core.isSequence)
        --s.liveSequences;
    else
        --s.liveTweens;
    // Children are killed with their sequence, so handles to them go inactive too.
    for (auto& item : core.items) {
        if (item.tween) MarkKilled(*item.tween);
    }
}

void Recycle(TweenCore* core) {
    // Children are no longer in the lists by now, so their sequence is what returns them to the
    // free list.
    for (auto& item : core->items) {
        if (item.tween) Recycle(item.tween);
    }
    // Must come before the reset, which wipes the key.
    CountTarget(core->targetKey, -1);
    // Saved across the reset, which would put it back to 0 and let old handles match again.
    const std::uint32_t generation = core->generation + 1;
    std::vector<detail::SequenceItem> items = std::move(core->items);
    items.clear();
    *core = TweenCore{};
    core->generation = generation;
    core->items = std::move(items);  // keeps its storage for the next sequence
    state().freeList.push_back(core);
}

// Removes tweens now owned by a sequence from the lists, then the killed ones, recycling them.
// In that order: recycling a sequence resets its nested tweens, and one still listed would
// then read as a live root and be stepped a second time by whoever gets its state next.
void Flush() {
    auto& s = state();
    // During a step Update is indexing roots and states are in use up the call stack, so nothing
    // is removed. Update calls this again when it has finished.
    if (s.updating) return;
    for (auto* list : {&s.roots, &s.pending})
        std::erase_if(*list, [](const TweenCore* core) { return core->parent != nullptr; });
    for (auto* list : {&s.roots, &s.pending}) {
        std::erase_if(*list, [](TweenCore* core) {
            if (!core->killed) return false;
            Recycle(core);
            return true;
        });
    }
}

// Ends everything without running completion callbacks. Nested tweens are reached through their
// sequences.
void KillAllNow() {
    auto& s = state();
    for (TweenCore* core : s.roots) {
        if (!core->parent) MarkKilled(*core);
    }
    for (TweenCore* core : s.pending) {
        if (!core->parent) MarkKilled(*core);
    }
    Flush();
}

// The frame count starting over means Engine::Initialize began a new run.
void CheckNewRun() {
    auto& s = state();
    const long long frame = Time::frameCount();
    // For example, a count that was 500 and now reads 0. Tweens of the previous run are dropped
    // without completing.
    if (frame < s.lastFrame && !s.updating) KillAllNow();
    s.lastFrame = frame;
}

// The frame hook is added on first use and only once; a second one would step the tweens twice a
// frame.
void EnsureHook() {
    auto& s = state();
    if (s.hookRegistered) return;
    s.hookRegistered = true;
    Engine::AddFrameHook(FramePhase::AfterRoutines, [] { Tweens::Update(); });
}

// count is the total number of states, used and free, and storage never shrinks. The lists get the
// same room, so they do not reallocate while within it.
void Reserve(int count) {
    auto& s = state();
    while (static_cast<int>(s.storage.size()) < count) {
        s.storage.push_back(std::make_unique<TweenCore>());
        s.freeList.push_back(s.storage.back().get());
    }
    s.roots.reserve(static_cast<std::size_t>(count));
    s.pending.reserve(static_cast<std::size_t>(count));
}

}  // namespace

// Each change of key passes through here and is balanced by Recycle. Setting the same key again
// takes one off and puts it back.
void detail::SetTargetKey(TweenCore& core, const void* key) {
    CountTarget(core.targetKey, -1);
    core.targetKey = key;
    CountTarget(key, +1);
}

// Capacities are starting sizes, not hard limits. The minimum of 1 matters because acquire doubles
// them, and 0 would stay 0.
void Tweens::SetCapacity(int tweens, int sequences) {
    auto& s = state();
    s.tweenCapacity = std::max(tweens, 1);
    s.sequenceCapacity = std::max(sequences, 1);
    Reserve(s.tweenCapacity + s.sequenceCapacity);
    EnsureHook();
}

int Tweens::tweenCapacity() {
    return state().tweenCapacity;
}
int Tweens::sequenceCapacity() {
    return state().sequenceCapacity;
}
int Tweens::activeTweenCount() {
    return state().liveTweens;
}
int Tweens::activeSequenceCount() {
    return state().liveSequences;
}

TweenCore* Tweens::acquire(bool sequence) {
    auto& s = state();
    // Comes first because a new run kills what is left, which lowers the live counts and refills
    // the free list.
    CheckNewRun();
    EnsureHook();
    int& live = sequence ? s.liveSequences : s.liveTweens;
    int& capacity = sequence ? s.sequenceCapacity : s.tweenCapacity;
    // Reaching a capacity of 100 raises it to 200 with a warning; the request is still served.
    if (live >= capacity) {
        const int raised = capacity * 2;
        Log::Warning(std::string(kTypeName) + " : more than " + std::to_string(capacity) +
                     (sequence ? " sequences" : " tweens") + " at once; capacity raised to " +
                     std::to_string(raised));
        capacity = raised;
        Reserve(s.tweenCapacity + s.sequenceCapacity);
    }
    // The free list can run out below capacity: tweens killed during a step are off the live count
    // but are not recycled until it ends.
    if (s.freeList.empty()) Reserve(static_cast<int>(s.storage.size()) + 16);
    TweenCore* core = s.freeList.back();
    s.freeList.pop_back();
    core->inUse = true;
    core->isSequence = sequence;
    ++live;
    // Goes to pending even during a step, so a tween made by a callback gets its first step in the
    // next one and roots does not grow while it is walked.
    s.pending.push_back(core);
    return core;
}

void Tweens::kill(TweenCore& core, bool complete) {
    if (core.killed) return;
    // A child's length is already part of its sequence's timeline, so it is not removed alone.
    if (core.parent) {
        Log::Warning(std::string(kTypeName) +
                     " : a tween inside a sequence is killed with its sequence");
        return;
    }
    if (complete && !core.completed) {
        const std::uint32_t generation = core.generation;
        // Jumps to the end through the usual stepping, so the start value is read if it has not
        // been, and remaining items and callbacks run in order. max keeps a position past the end
        // from moving back.
        GoTo(core, std::max(core.position, static_cast<double>(core.fullDuration())));
        if (!core.inUse || core.generation != generation) return;  // a callback finished it off
    }
    MarkKilled(core);
    Flush();
}

void Tweens::pause(TweenCore& core, bool paused) {
    // A nested tween follows its sequence's clock. A paused root is skipped by Update, so its
    // position stands still and no time builds up.
    if (core.parent) return;
    core.playing = !paused;
}

// Works in two passes: collect the matches, then kill them. Killing during the search would let
// Flush erase from the very list being walked. The result counts a whole sequence as one.
int Tweens::killMatching(const std::function<bool(const TweenCore&)>& matches, bool complete) {
    auto& s = state();
    // Completing one may run callbacks that kill (and recycle) others: hold generations.
    static ScratchLists<std::pair<TweenCore*, std::uint32_t>> lists;  // callbacks may kill too
    const ScratchLists<std::pair<TweenCore*, std::uint32_t>>::Lease lease(lists);
    auto& victims = lease.list();
    for (auto* list : {&s.roots, &s.pending}) {
        for (TweenCore* core : *list) {
            if (!core->killed && !core->parent && matches(*core))
                victims.emplace_back(core, core->generation);
        }
    }
    int killed = 0;
    for (auto [core, generation] : victims) {
        // An earlier victim's callback may have killed this one, and its state may already serve a
        // new tween; the generation tells them apart.
        if (!core->inUse || core->generation != generation || core->killed) continue;
        kill(*core, complete);
        ++killed;
    }
    return killed;
}

int Tweens::Kill(const void* target, bool complete) {
    // The count covers nested tweens too, so zero means no tween can match and the lists are not
    // searched.
    if (!target || !TargetNamed(target)) return 0;
    return killMatching([target](const TweenCore& core) { return ContainsTarget(core, target); },
                        complete);
}

int Tweens::KillInTree(const GameObject& root) {
    // A pooled object's tree is a handful of objects: listing them once is cheaper than a
    // walk up from every tween's target. A large tree is left to the walks.
    constexpr std::size_t kListedTree = 32;
    static ScratchLists<const GameObject*> lists;  // a kill's callbacks may kill in trees too
    const ScratchLists<const GameObject*>::Lease lease(lists);
    auto& tree = lease.list();
    tree.push_back(&root);
    // Breadth first, with the list serving as its own queue. An index is used because push_back
    // may move the storage. The loop ends once more than 32 objects are listed, and that partial
    // list is then not used.
    for (std::size_t i = 0; i < tree.size() && tree.size() <= kListedTree; ++i) {
        for (const auto& child : tree[i]->children())
            tree.push_back(child.get());
    }
    if (tree.size() > kListedTree)
        return killMatching([&root](const TweenCore& core) { return TargetInTree(core, root); },
                            false);
    return killMatching([&tree](const TweenCore& core) { return TargetInList(core, tree); },
                        false);
}

void Tweens::KillAll(bool complete) {
    killMatching([](const TweenCore&) { return true; }, complete);
}

bool Tweens::IsTweening(const void* target) {
    // A paused or delayed tween still counts as tweening.
    if (!target || !TargetNamed(target)) return false;
    auto& s = state();
    for (auto* list : {&s.roots, &s.pending}) {
        for (TweenCore* core : *list) {
            if (!core->killed && !core->parent && ContainsTarget(*core, target)) return true;
        }
    }
    return false;
}

// Unlike KillAll, this never completes anything, so no completion callbacks run.
void Tweens::Clear() {
    auto& s = state();
    if (s.updating) {
        // From inside a callback: everything stops now, the lists are swept after the step.
        for (auto* list : {&s.roots, &s.pending}) {
            for (TweenCore* core : *list) {
                if (!core->parent) MarkKilled(*core);
            }
        }
        return;
    }
    KillAllNow();
}

void Tweens::Update() {
    auto& s = state();
    // A callback that leads back here must not start a second step inside the first.
    if (s.updating) return;
    CheckNewRun();
    s.updating = true;
    for (TweenCore* core : s.pending) {
        // A tween that was given to a sequence in the meantime is left out and lives on only among
        // its sequence's items.
        if (!core->killed && !core->parent) s.roots.push_back(core);
    }
    s.pending.clear();
    const std::size_t count = s.roots.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenCore& core = *s.roots[i];
        if (core.killed || core.parent || !core.playing) continue;
        // Tested here as well as in GoTo, which looks at the target only after the delay: a tween
        // still waiting is ended as soon as its target is gone.
        if (core.targetDead()) {
            MarkKilled(core);
            continue;
        }
        // Chosen on each step, and only for roots; the whole tree below a sequence advances by
        // this one clock.
        const double dt = core.unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
        try {
            GoTo(core, core.position + dt);
        } catch (...) {
            // A getter or setter failed: that tween (with its sequence) stops, the rest go on.
            LogFailure("a tween failed and was killed");
            MarkKilled(core);
        }
        if (core.completed && !core.killed) MarkKilled(core);
    }
    // Cleared before Flush, which would otherwise return without removing anything.
    s.updating = false;
    Flush();
}

Tween Tweens::MakeNumber(float from, float to, float duration,
                         std::function<void(const float&)> onValue) {
    TweenCore* core = acquire(false);
    detail::ValueTrack<float> track;
    track.from = from;
    // Startup then keeps the given start instead of looking for a getter.
    track.fixedFrom = true;
    track.endValue = to;
    track.setter = std::move(onValue);  // an empty one sets nothing (Apply checks)
    core->track = std::move(track);
    // A negative duration becomes 0, which reaches the end value on the first step after the
    // delay.
    core->duration = duration < 0 ? 0 : duration;
    return Tween(core);
}

Sequence Tweens::MakeSequence() {
    // Starts with an empty timeline of length 0. If nothing is added, it completes on its first
    // step.
    return Sequence(acquire(true));
}

}  // namespace engine
