#pragma once
// A curve drawn by a designer: keyframes of time and value with in and out slopes, evaluated
// as cubic Hermite segments. Before the first key and after the last the curve holds the end
// values. An empty curve is 0 everywhere.

#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key
    float outTangent = 0;  // slope leaving it
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);
    // From (t0, v0) to (t1, v1) with flat ends, and a straight line.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);

    float Evaluate(float time) const;
    void AddKey(Keyframe key);
    const std::vector<Keyframe>& keys() const { return _keys; }
    int length() const { return static_cast<int>(_keys.size()); }

private:
    std::vector<Keyframe> _keys;  // ordered by time
};

}  // namespace engine
