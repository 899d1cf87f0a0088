#include "platform/anim/AnimatorController.h"

#include <cmath>

namespace engine {

const std::shared_ptr<Sprite>& AnimationClip::SpriteAt(float seconds) const {
    static const std::shared_ptr<Sprite> none;
    if (sprites.empty()) return none;
    float t = seconds;
    if (length > 0) {
        if (loop) {
            t = std::fmod(seconds, length);
            if (t < 0) t += length;
        } else if (t > length) {
            t = length;
        }
    }
    const SpriteKey* shown = &sprites.front();
    for (const auto& key : sprites) {
        if (key.time > t) break;
        shown = &key;
    }
    return shown->sprite;
}

AnimatorState& AnimatorController::AddState(std::string name, float length, bool loop,
                                            float speed) {
    AnimationClip clip;
    clip.name = name;
    clip.length = length;
    clip.loop = loop;
    return AddState(std::move(name), std::move(clip), speed);
}

AnimatorState& AnimatorController::AddState(std::string name, AnimationClip clip, float speed) {
    _states.push_back({std::move(name), std::move(clip), speed});
    return _states.back();
}

void AnimatorController::AddParameter(std::string name, AnimatorParameterType type,
                                      float defaultValue) {
    _parameters.push_back({std::move(name), type, defaultValue});
}

AnimatorTransition& AnimatorController::AddTransition(std::string from, std::string to) {
    AnimatorTransition transition;
    transition.from = std::move(from);
    transition.to = std::move(to);
    _transitions.push_back(std::move(transition));
    return _transitions.back();
}

const AnimatorState* AnimatorController::FindState(std::string_view name) const {
    for (const auto& s : _states) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

const AnimatorState* AnimatorController::defaultState() const {
    if (!_defaultState.empty()) {
        if (const AnimatorState* s = FindState(_defaultState)) return s;
    }
    return _states.empty() ? nullptr : &_states.front();
}

const AnimatorParameter* AnimatorController::FindParameter(std::string_view name) const {
    for (const auto& p : _parameters) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

}  // namespace engine
