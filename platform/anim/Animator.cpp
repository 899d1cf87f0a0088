/*
 * Moves each enabled animator through its controller's states once per frame and shows the current
 * clip's sprite on a renderer. Binding turns the controller's names into indices, so it has to run
 * again whenever the controller is replaced. A full step tries a transition, advances the time,
 * tries again and applies the sprite. If nothing fired, it notes how far time may run before
 * anything can happen, and later steps up to there only add time. A changed parameter or an
 * entered state raises `_changed`, which ends that shortcut.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/log/Log.h"
#include "platform/loop/Engine.h"
#include "platform/object/GameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/time/Time.h"

namespace engine {

namespace {

constexpr std::string_view kTypeName = "engine.Animator";
constexpr std::size_t kNoState = static_cast<std::size_t>(-1);

std::vector<Animator*>& running() {
    static std::vector<Animator*> list;
    return list;
}

void StepAll() {
    // Stepping sets sprites only; no hook can add or remove animators meanwhile.
    for (Animator* animator : running()) {
        const float dt = animator->updateMode == Animator::UpdateMode::UnscaledTime
                             ? Time::unscaledDeltaTime()
                             : Time::deltaTime();
        animator->Step(dt);
    }
}

void EnsureHook() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Engine::AddFrameHook(FramePhase::AfterRoutines, [] { StepAll(); });
}

}  // namespace

// The mask keeps the result non-negative. std::hash promises equal results only within one run of
// the program, so hashes must be computed at run time, not kept in saved data.
int Animator::StringToHash(std::string_view name) {
    return static_cast<int>(std::hash<std::string_view>{}(name)&0x7FFFFFFF);
}

void Animator::Awake() {
    Rebind();
}

void Animator::OnEnable() {
    EnsureHook();
    running().push_back(this);
    if (!keepStateOnDisable) Rebind();
}

void Animator::OnDisable() {
    std::erase(running(), this);
}

void Animator::set_controller(std::shared_ptr<const AnimatorController> controller) {
    _controller = std::move(controller);
    Rebind();
}

// Everything bound to the previous controller is dropped before the null check, so an animator
// without a controller holds no stale pointers. The values and transitions point into the
// controller's vectors: `_controller` keeps these alive, but adding parameters or transitions
// after binding could move their contents.
void Animator::Rebind() {
    _values.clear();
    _transitions.clear();
    _anyStateCount = 0;
    _stateTransitions.clear();
    _conditionValues.clear();
    _state = kNoState;
    _seconds = 0;
    _lastSprite = nullptr;
    _changed = true;
    if (!_controller) return;
    for (const auto& p : _controller->parameters())
        _values.push_back({&p, p.defaultValue});
    // Needs `_values` filled first, because conditions are bound to indices in it.
    bindTransitions();
    if (const AnimatorState* s = _controller->defaultState()) {
        enter(static_cast<std::size_t>(s - _controller->states().data()), 0);
    }
}

Animator::ParameterValue* Animator::findParameter(std::string_view name,
                                                  AnimatorParameterType type) {
    return const_cast<ParameterValue*>(std::as_const(*this).findParameter(name, type));
}

const Animator::ParameterValue* Animator::findParameter(std::string_view name,
                                                        AnimatorParameterType type) const {
    for (const auto& v : _values) {
        if (v.parameter->name == name && v.parameter->type == type) return &v;
    }
    Log::Warning(std::string(kTypeName) + " : parameter '" + std::string(name) +
                 "' does not exist on '" + gameObject().name() + "'");
    return nullptr;
}

void Animator::setValue(ParameterValue& v, float value) {
    // Writing the value it holds changes nothing a transition could see (NaN counts as new).
    if (v.value == value) return;
    v.value = value;
    _changed = true;
}

void Animator::SetTrigger(std::string_view name) {
    if (auto* v = findParameter(name, AnimatorParameterType::Trigger)) setValue(*v, 1);
}
void Animator::ResetTrigger(std::string_view name) {
    if (auto* v = findParameter(name, AnimatorParameterType::Trigger)) setValue(*v, 0);
}
void Animator::SetBool(std::string_view name, bool value) {
    if (auto* v = findParameter(name, AnimatorParameterType::Bool)) setValue(*v, value ? 1.0f : 0.0f);
}
bool Animator::GetBool(std::string_view name) const {
    const auto* v = findParameter(name, AnimatorParameterType::Bool);
    return v && v->value != 0;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (auto* v = findParameter(name, AnimatorParameterType::Float)) setValue(*v, value);
}
float Animator::GetFloat(std::string_view name) const {
    const auto* v = findParameter(name, AnimatorParameterType::Float);
    return v ? v->value : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (auto* v = findParameter(name, AnimatorParameterType::Int))
        setValue(*v, static_cast<float>(value));
}
int Animator::GetInteger(std::string_view name) const {
    const auto* v = findParameter(name, AnimatorParameterType::Int);
    return v ? static_cast<int>(v->value) : 0;
}

const AnimatorState* Animator::currentState() const {
    if (!_controller || _state >= _controller->states().size()) return nullptr;
    return &_controller->states()[_state];
}

void Animator::enter(std::size_t stateIndex, float seconds) {
    _state = stateIndex;
    _seconds = seconds;
    _changed = true;
    applySprite();
}

// Jumps without looking at transitions or taking triggers; playing the current state restarts it.
// An unknown name leaves the state as it was. With a 0.8 s clip, a normalized time of 0.5 starts
// at 0.4 s.
void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (layer != 0 || !_controller) return;
    const AnimatorState* s = _controller->FindState(stateName);
    if (!s) {
        Log::Warning(std::string(kTypeName) + " : no state '" + std::string(stateName) + "'");
        return;
    }
    enter(static_cast<std::size_t>(s - _controller->states().data()),
          normalizedTime * s->clip.length);
}

// Lays the transitions out so that a step reads at most two ranges. With states Walk and Pay and
// the transitions any to Pay and Walk to Pay, `_transitions` holds both in that order,
// `_anyStateCount` is 1, and the ranges are 1 to 2 for Walk and the empty 2 to 2 for Pay.
void Animator::bindTransitions() {
    const auto& states = _controller->states();
    auto stateIndex = [&](std::string_view name) {
        const AnimatorState* found = _controller->FindState(name);
        return found ? static_cast<std::size_t>(found - states.data()) : npos;
    };
    auto bind = [&](const AnimatorTransition& t, std::size_t from) {
        // The size is read before this transition's conditions are pushed, so its entries start
        // there and follow one another, as conditionsMet expects.
        _transitions.push_back({&t, from, stateIndex(t.to), _conditionValues.size()});
        for (const auto& c : t.conditions) {
            // The last parameter of that name, as a lookup by name would find it.
            std::size_t value = npos;
            for (std::size_t i = 0; i < _values.size(); ++i)
                if (_values[i].parameter->name == c.parameter) value = i;
            _conditionValues.push_back(value);
        }
    };
    for (const auto& t : _controller->transitions())
        if (t.from.empty()) bind(t, npos);
    _anyStateCount = _transitions.size();
    // A transition from a state that does not exist never fires: it is left out.
    for (std::size_t state = 0; state < states.size(); ++state) {
        const std::size_t first = _transitions.size();
        for (const auto& t : _controller->transitions())
            if (!t.from.empty() && stateIndex(t.from) == state) bind(t, state);
        // Pushed for a state without transitions too, so that a range's position equals the state
        // index. If two states share a name, the first one gets the transitions.
        _stateTransitions.emplace_back(first, _transitions.size());
    }
}

// All conditions must hold; with none, the answer is true. A condition on a parameter that wasn't
// found fails the whole transition.
bool Animator::conditionsMet(const BoundTransition& bound) const {
    const auto& conditions = bound.transition->conditions;
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        const AnimatorCondition& c = conditions[i];
        const std::size_t index = _conditionValues[bound.firstCondition + i];
        if (index == npos) return false;
        const ParameterValue* v = &_values[index];
        switch (c.mode) {
            case AnimatorConditionMode::If:
                if (v->value == 0) return false;
                break;
            case AnimatorConditionMode::IfNot:
                if (v->value != 0) return false;
                break;
            case AnimatorConditionMode::Greater:
                if (!(v->value > c.threshold)) return false;
                break;
            case AnimatorConditionMode::Less:
                if (!(v->value < c.threshold)) return false;
                break;
            case AnimatorConditionMode::Equals:
                if (v->value != c.threshold) return false;
                break;
            case AnimatorConditionMode::NotEqual:
                if (v->value == c.threshold) return false;
                break;
        }
    }
    return true;
}

void Animator::consumeTriggers(const BoundTransition& bound) {
    // Every trigger named by a condition, as many parameters as share its name.
    for (const auto& c : bound.transition->conditions) {
        for (auto& v : _values) {
            if (v.parameter->name == c.parameter &&
                v.parameter->type == AnimatorParameterType::Trigger)
                setValue(v, 0);
        }
    }
}

// Takes at most one transition per call, so a step can go through two at most. Returns true only
// if a state was entered.
bool Animator::tryTransition() {
    const AnimatorState* state = currentState();
    if (!state) return false;
    const float length = state->clip.length;
    // Not wrapped for loops: in a 0.8 s clip, 2 s gives 2.5, so an exit time of 2 waits for two
    // full passes. A clip without length counts as finished.
    const float normalized = length > 0 ? _seconds / length : 1.0f;
    // Any-state transitions first, then the current state's, in the order they were added.
    const BoundTransition* taken = nullptr;
    auto pick = [&](std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end && !taken; ++i) {
            const BoundTransition& bound = _transitions[i];
            const AnimatorTransition& t = *bound.transition;
            const bool anyState = bound.from == npos;
            // Without this, an any-state transition whose bool stays set would restart its own
            // target at every step.
            if (anyState && !t.canTransitionToSelf && bound.to == _state) continue;
            if (t.conditions.empty() && !t.hasExitTime) continue;  // would fire forever
            if (t.hasExitTime && normalized < t.exitTime) continue;
            if (!conditionsMet(bound)) continue;
            taken = &bound;
        }
    };
    pick(0, _anyStateCount);
    if (!taken && _state < _stateTransitions.size())
        pick(_stateTransitions[_state].first, _stateTransitions[_state].second);
    if (!taken) return false;
    consumeTriggers(*taken);
    // A transition to an unknown state has still used up its triggers, but the current state goes
    // on.
    if (taken->to == npos) return false;
    const AnimatorTransition& t = *taken->transition;
    // Leaving at an exit time carries the time past it into the next state.
    const float carried =
        t.hasExitTime && length > 0 ? std::max(0.0f, _seconds - t.exitTime * length) : 0;
    // With a 0.8 s clip, an exit time of 0.5 and 0.45 s elapsed, the next state starts at 0.05 s.
    enter(taken->to, carried);
    return true;
}

void Animator::Step(float dt) {
    const AnimatorState* state = currentState();
    if (!state) return;
    const float advance = dt * speed * state->speed;
    // A step back in time could cross a key or exit time the bounds don't cover, so it runs in
    // full; a NaN advance fails this test too.
    if (!_changed && advance >= 0) {
        // The full step below would find nothing to fire and the same sprite: the last one
        // found nothing at a time no later, on the same parameters and state.
        const float seconds = _seconds + advance;
        const float length = state->clip.length;
        const float normalized = length > 0 ? seconds / length : 1.0f;
        // For a one-shot 0.8 s clip with an exit time of 1 and the next key at 0.6 s, a step from
        // 0.5 s to 0.55 s ends here, while one to 0.65 s runs in full.
        if (normalized < _quietBelowNormalized && seconds < _quietBelowSeconds) {
            _seconds = seconds;
            return;
        }
    }
    // Before advancing (a trigger set this frame starts its state now), and after (a state
    // that reached its exit time this frame hands over in the same frame).
    if (tryTransition()) state = currentState();
    _seconds += dt * speed * state->speed;
    // Cleared between the two tries: the second sees whatever the first changed, so afterwards the
    // flag tells only whether the second fired or took a trigger.
    _changed = false;
    tryTransition();
    applySprite();
    if (!_changed) noteQuiet();
}

void Animator::noteQuiet() {
    // Called after a step in which no transition fired or took a trigger: each one whose exit
    // time has been reached failed on its conditions, which only a change can alter; the
    // others wait for their exit time.
    const AnimatorState* state = currentState();
    const float length = state->clip.length;
    const float normalized = length > 0 ? _seconds / length : 1.0f;
    float below = std::numeric_limits<float>::infinity();
    auto pending = [&](std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
            const AnimatorTransition& t = *_transitions[i].transition;
            // At a normalized time of 0.3 with exit times 0.2 and 0.75, the bound is 0.75. With
            // none ahead it stays infinite.
            if (t.hasExitTime && t.exitTime > normalized) below = std::min(below, t.exitTime);
        }
    };
    pending(0, _anyStateCount);
    if (_state < _stateTransitions.size())
        pending(_stateTransitions[_state].first, _stateTransitions[_state].second);
    _quietBelowNormalized = below;
    // A sprite that could not be set (no target yet) is tried again at every step.
    const bool shown = state->clip.sprites.empty() ||
                       state->clip.SpriteAt(_seconds).get() == _lastSprite;
    // Using `_seconds` itself as the bound makes the next step run in full, since a forward step
    // can't end below it.
    _quietBelowSeconds = shown ? state->clip.SameSpriteBelow(_seconds) : _seconds;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    const AnimatorState* state = currentState();
    if (layer != 0 || !state) return info;
    info.name = state->name;
    info.shortNameHash = StringToHash(state->name);
    info.length = state->clip.length;
    info.loop = state->clip.loop;
    info.speed = state->speed * speed;
    info.normalizedTime = state->clip.length > 0 ? _seconds / state->clip.length : 1.0f;
    return info;
}

bool Animator::HasState(int layer, int stateHash) const {
    if (layer != 0 || !_controller) return false;
    return std::any_of(
        _controller->states().begin(), _controller->states().end(),
        [stateHash](const AnimatorState& s) { return StringToHash(s.name) == stateHash; });
}

// Writes only when the clip's sprite differs from the last one set here, so a sprite put on the
// renderer by other code stays until the clip reaches a different one.
void Animator::applySprite() {
    const AnimatorState* state = currentState();
    if (!state || state->clip.sprites.empty()) return;
    const std::shared_ptr<Sprite>& sprite = state->clip.SpriteAt(_seconds);
    if (sprite.get() == _lastSprite) return;
    GameObject* target = state->clip.spritePath.empty()
                             ? &gameObject()
                             : gameObject().FindChild(state->clip.spritePath);
    // `_lastSprite` stays as it was when the object or its renderer isn't found, which is how
    // noteQuiet knows to keep trying.
    if (!target) return;
    if (auto* renderer = target->GetComponent<SpriteRenderer>()) {
        renderer->sprite = sprite;
        _lastSprite = sprite.get();
    }
}

}  // namespace engine
