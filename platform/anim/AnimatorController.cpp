/*
 * Works out which sprite a clip shows at a given time, and stores and finds a controller's states,
 * parameters and transitions. SpriteAt and SameSpriteBelow both go through clipTime and keyAfter,
 * so the sprite and the time it lasts rest on the same key. Lookups walk the lists in order, so
 * the first of several equal names is found.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

float AnimationClip::clipTime(float seconds) const {
    float t = seconds;
    if (length > 0) {
        if (loop) {
            // With a length of 0.8, 2.0 becomes 0.4; -0.1 comes out of fmod unchanged and the next
            // line makes it 0.7.
            t = std::fmod(seconds, length);
            if (t < 0) t += length;
        } else if (t > length) {
            t = length;
        }
    }
    return t;
}

// A key is shown from its exact time on: with keys at 0, 0.2 and 0.4, t = 0.2 gives 2, and
// SpriteAt takes index 1.
std::size_t AnimationClip::keyAfter(float t) const {
    std::size_t i = 0;
    while (i < sprites.size() && !(sprites[i].time > t)) ++i;
    return i;
}

const std::shared_ptr<Sprite>& AnimationClip::SpriteAt(float seconds) const {
    static const std::shared_ptr<Sprite> none;
    if (sprites.empty()) return none;
    const std::size_t after = keyAfter(clipTime(seconds));
    // Before the first key's time, the first key is shown.
    return sprites[after == 0 ? 0 : after - 1].sprite;
}

float AnimationClip::SameSpriteBelow(float seconds) const {
    constexpr float never = std::numeric_limits<float>::infinity();
    if (sprites.empty()) return never;
    if (!(seconds >= 0)) return seconds;
    const float t = clipTime(seconds);
    const std::size_t after = keyAfter(t);
    if (!loop || length <= 0) {
        // Clip time is the time itself until a one-shot's end, where it holds.
        if (length > 0 && seconds >= length) return never;
        return after < sprites.size() ? sprites[after].time : never;
    }
    // Looping: the pass began at seconds - t; fmod is exact, the sums round by a few units in
    // the last place of numbers under seconds + length, which the margin covers many times.
    const float next = after < sprites.size() ? std::min(sprites[after].time, length) : length;
    // For a 0.8 s loop with keys at 0 and 0.2, 1.7 s is 0.1 into the pass begun at 1.6, so the
    // answer is just under 1.8.
    const float margin = (seconds + length) * 16 * std::numeric_limits<float>::epsilon();
    return (seconds - t) + next - margin;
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
    // The reference lasts until another state is added, which may move the vector's contents.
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
        // A default name that matches no state falls back to the first state.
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
