#pragma once
// Runs an animator controller on an object: one layer (layer 0), its current state, the
// parameters, and the sprites of the playing clip. Animators advance once per frame after the
// routines (game time, or real time with UpdateMode::UnscaledTime). A trigger set during a
// frame is taken by that frame's step, and a state that reaches its exit time hands over in
// the same step, so at the end of the frame the state they lead to is current. A trigger no
// transition takes stays set until one does (or ResetTrigger).
//
// Becoming enabled again starts over from the default state with the parameters at their
// defaults (unless keepStateOnDisable), so a pooled actor comes back fresh.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorStateInfo.h"
#include "platform/object/Component.h"

namespace engine {

class Animator : public Component {
public:
    enum class UpdateMode { Normal, UnscaledTime };

    std::string_view fullTypeName() const override { return "engine.Animator"; }

    static int StringToHash(std::string_view name);

    const std::shared_ptr<const AnimatorController>& controller() const { return _controller; }
    // Starts the controller's default state.
    void set_controller(std::shared_ptr<const AnimatorController> controller);

    float speed = 1;
    UpdateMode updateMode = UpdateMode::Normal;
    bool keepStateOnDisable = false;

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;

    // Switches to a state at once, at a normalized time. Layer 0 only.
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0);
    // There is no recorded playback here to leave: the state machine stays as it is.
    void StopPlayback() {}
    // Back to the default state with default parameters.
    void Rebind();

    // Layer 0; another layer answers an empty state (no name, not looping, time 0).
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    bool HasState(int layer, int stateHash) const;

    // One step of dt seconds (already scaled); the frame loop calls it for every enabled animator.
    void Step(float dt);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // A transition with its names looked up once, when the animator binds to the controller
    // (the controller is complete by then, as _values already assumes): the frame compares
    // indices, not strings.
    struct BoundTransition {
        const AnimatorTransition* transition;
        std::size_t from;  // state index; npos for any state
        std::size_t to;    // state index; npos when the state does not exist
        std::size_t firstCondition;  // into _conditionValues, one per condition
    };
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    struct ParameterValue {
        const AnimatorParameter* parameter;
        float value;
    };
    ParameterValue* findParameter(std::string_view name, AnimatorParameterType type);
    const ParameterValue* findParameter(std::string_view name, AnimatorParameterType type) const;
    const AnimatorState* currentState() const;
    void enter(std::size_t stateIndex, float seconds);
    bool tryTransition();
    void bindTransitions();
    bool conditionsMet(const BoundTransition& bound) const;
    void consumeTriggers(const BoundTransition& bound);
    void applySprite();
    void setValue(ParameterValue& v, float value);
    void noteQuiet();

    std::shared_ptr<const AnimatorController> _controller;
    std::vector<ParameterValue> _values;
    // The any-state transitions first (_anyStateCount of them), then those of each state
    // together, each group in the order added; _stateTransitions[state] is that state's range.
    std::vector<BoundTransition> _transitions;
    std::size_t _anyStateCount = 0;
    std::vector<std::pair<std::size_t, std::size_t>> _stateTransitions;
    std::vector<std::size_t> _conditionValues;  // index into _values, or npos
    std::size_t _state = static_cast<std::size_t>(-1);
    float _seconds = 0;  // into the current state
    const Sprite* _lastSprite = nullptr;
    // Most animators stand in a looping state with nothing set: until a parameter, the state
    // or its time is changed from outside (_changed), a step only advances the time while the
    // normalized time stays under the nearest exit time not yet reached (_quietBelowNormalized)
    // and the time under the next sprite key (_quietBelowSeconds). Both bounds are set after
    // a step in which nothing fired; every other step runs in full.
    bool _changed = true;
    float _quietBelowNormalized = 0;
    float _quietBelowSeconds = 0;
};

}  // namespace engine
