#pragma once
// The one clock of the process.
//
// Real mode (the window): Now() is the monotonic system clock, WallNow() the system time.
// Simulated mode (headless): both advance only when the frame loop steps them, by a fixed
// frame step, so game time, real time and every stopwatch agree at any speed.
// In both modes, time away (a pause, or a test moving the clock forward) moves Now() and
// WallNow() forward together without running frames.

#include <cstdint>

namespace engine {

class Clock {
public:
    enum class Mode { Real, Simulated };

    // Simulated mode starting at the given wall time (seconds since the Unix epoch).
    static void UseSimulated(double wallStartSeconds);
    static void UseReal();
    static Mode mode();

    // Monotonic seconds since the clock was set up.
    static double Now();
    // Seconds since the Unix epoch.
    static double WallNow();

    // Simulated mode: one frame step.
    static void Step(double seconds);
    // Time away: moves the wall clock and the monotonic clock forward, in either mode.
    static void AdvanceWallClock(double seconds);
};

// Measures elapsed time on the Clock; starts stopped.
class Stopwatch {
public:
    void Start();
    void Stop();
    void Reset();
    void Restart();
    bool isRunning() const { return _running; }
    double elapsedSeconds() const;

private:
    bool _running = false;
    double _startedAt = 0;
    double _accumulated = 0;
};

}  // namespace engine
