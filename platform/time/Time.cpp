/*
 * Turns a frame's measured length into scaled and unscaled time, both from one capped step, while
 * realtimeSinceStartup reads the Clock and so still counts what the cap cut off.
 */
#include "platform/time/Time.h"

#include <algorithm>

#include "platform/time/Clock.h"

namespace engine {

double Time::realtimeSinceStartup() {
    return Clock::Now() - _startupNow;
}

void Time::BeginFrame(double unscaledSeconds) {
    // A 2 s stall counts as 1/3 s under the default cap.
    const double capped = std::min(unscaledSeconds, static_cast<double>(_maximumDeltaTime));
    _unscaledDeltaTime = static_cast<float>(capped);
    _deltaTime = static_cast<float>(capped * _timeScale);
    _unscaledTime += capped;
    _time += capped * static_cast<double>(_timeScale);
    ++_frameCount;
}

void Time::Reset() {
    _deltaTime = _unscaledDeltaTime = 0;
    _time = _unscaledTime = 0;
    _timeScale = 1;
    _frameCount = 0;
    _startupNow = Clock::Now();
}

}  // namespace engine
