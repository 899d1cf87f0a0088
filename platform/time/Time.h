#pragma once
// Frame time as the game sees it. Game time is scaled by timeScale; unscaled time is not.
// One frame's time is capped (maximumDeltaTime) so a stall never becomes a leap of game time.

namespace engine {

class Time {
public:
    static float deltaTime() { return _deltaTime; }
    static float unscaledDeltaTime() { return _unscaledDeltaTime; }
    static double time() { return _time; }
    static double unscaledTime() { return _unscaledTime; }
    static double realtimeSinceStartup();
    static float timeScale() { return _timeScale; }
    static void set_timeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }
    static long long frameCount() { return _frameCount; }
    static float maximumDeltaTime() { return _maximumDeltaTime; }
    static void set_maximumDeltaTime(float seconds) { _maximumDeltaTime = seconds; }

    // The frame loop's bookkeeping.
    static void BeginFrame(double unscaledSeconds);
    static void Reset();

private:
    static inline float _deltaTime = 0;
    static inline float _unscaledDeltaTime = 0;
    static inline double _time = 0;
    static inline double _unscaledTime = 0;
    static inline float _timeScale = 1;
    static inline long long _frameCount = 0;
    static inline float _maximumDeltaTime = 1.0f / 3.0f;
    static inline double _startupNow = 0;
};

}  // namespace engine
