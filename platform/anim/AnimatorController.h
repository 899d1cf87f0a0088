#pragma once
// The state machine an animator runs: states (each playing a clip), parameters and
// transitions. Made in code (what an animation editor would hold) and shared by every
// animator that uses it.
//
//   auto c = std::make_shared<engine::AnimatorController>("Customer");
//   c->AddParameter("Action", engine::AnimatorParameterType::Trigger);
//   c->AddState("Walk", 0.8f, true);                 // the first state is the default one
//   c->AddState("Pay", 0.5f, false);
//   c->AddTransition("", "Pay").When("Action");      // "" = from any state
//
// Transitions switch at once (2D sprite animation has nothing to blend).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace engine {

enum class AnimatorParameterType { Trigger, Bool, Float, Int };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    float defaultValue = 0;  // bools: 0 or 1
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0;
};

struct AnimatorTransition {
    std::string from;  // "" = any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;                // normalized time of the source state
    bool canTransitionToSelf = false;  // any-state transitions only

    // A trigger or bool parameter that must be set.
    AnimatorTransition& When(std::string parameter) {
        conditions.push_back({AnimatorConditionMode::If, std::move(parameter), 0});
        return *this;
    }
    AnimatorTransition& WhenNot(std::string parameter) {
        conditions.push_back({AnimatorConditionMode::IfNot, std::move(parameter), 0});
        return *this;
    }
    AnimatorTransition& Where(std::string parameter, AnimatorConditionMode mode, float threshold) {
        conditions.push_back({mode, std::move(parameter), threshold});
        return *this;
    }
    AnimatorTransition& WithExitTime(float normalizedTime = 1) {
        hasExitTime = true;
        exitTime = normalizedTime;
        return *this;
    }
};

struct AnimatorState {
    std::string name;
    AnimationClip clip;
    float speed = 1;
};

class AnimatorController {
public:
    explicit AnimatorController(std::string name = {}) : _name(std::move(name)) {}

    const std::string& name() const { return _name; }

    // The first state added is the default state unless SetDefaultState says otherwise.
    AnimatorState& AddState(std::string name, float length, bool loop, float speed = 1);
    AnimatorState& AddState(std::string name, AnimationClip clip, float speed = 1);
    void SetDefaultState(std::string name) { _defaultState = std::move(name); }
    void AddParameter(std::string name, AnimatorParameterType type, float defaultValue = 0);
    AnimatorTransition& AddTransition(std::string from, std::string to);

    const AnimatorState* FindState(std::string_view name) const;
    const AnimatorState* defaultState() const;
    const AnimatorParameter* FindParameter(std::string_view name) const;
    const std::vector<AnimatorState>& states() const { return _states; }
    const std::vector<AnimatorParameter>& parameters() const { return _parameters; }
    const std::vector<AnimatorTransition>& transitions() const { return _transitions; }

private:
    std::string _name;
    std::string _defaultState;
    std::vector<AnimatorState> _states;
    std::vector<AnimatorParameter> _parameters;
    std::vector<AnimatorTransition> _transitions;
};

}  // namespace engine
