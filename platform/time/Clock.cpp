/*
 * Gives the program one source of time, either the system's clocks or a simulated count that moves
 * only when told to. Time away moves the monotonic and the wall time by the same amount, and
 * stopwatches read the monotonic one, so they count it too. Choosing a mode restarts that time at
 * zero, so a running stopwatch has to be restarted afterwards.
 */
#include "platform/time/Clock.h"

#include <chrono>

namespace engine {

namespace {

struct ClockState {
    Clock::Mode mode = Clock::Mode::Real;
    double simulatedNow = 0;
    double simulatedWallStart = 0;
    double awayOffset = 0;  // time away added in real mode
    std::chrono::steady_clock::time_point realStart = std::chrono::steady_clock::now();
};

ClockState& state() {
    // Built at first use, so the clock also works during static initialization.
    static ClockState s;
    return s;
}

double SystemWallSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

void Clock::UseSimulated(double wallStartSeconds) {
    auto& s = state();
    s.mode = Mode::Simulated;
    s.simulatedNow = 0;
    s.simulatedWallStart = wallStartSeconds;
    s.awayOffset = 0;
}

void Clock::UseReal() {
    auto& s = state();
    s.mode = Mode::Real;
    s.awayOffset = 0;
    s.realStart = std::chrono::steady_clock::now();
}

Clock::Mode Clock::mode() {
    return state().mode;
}

double Clock::Now() {
    const auto& s = state();
    if (s.mode == Mode::Simulated) return s.simulatedNow;
    using namespace std::chrono;
    return duration<double>(steady_clock::now() - s.realStart).count() + s.awayOffset;
}

double Clock::WallNow() {
    const auto& s = state();
    if (s.mode == Mode::Simulated) return s.simulatedWallStart + s.simulatedNow;
    return SystemWallSeconds() + s.awayOffset;
}

void Clock::Step(double seconds) {
    auto& s = state();
    // Real time ignores steps, and simulated time never runs backwards.
    if (s.mode == Mode::Simulated && seconds > 0) s.simulatedNow += seconds;
}

void Clock::AdvanceWallClock(double seconds) {
    if (seconds <= 0) return;
    auto& s = state();
    if (s.mode == Mode::Simulated)
        s.simulatedNow += seconds;
    else
        s.awayOffset += seconds;
}

void Stopwatch::Start() {
    // A second start would move the starting point and lose the time already running.
    if (_running) return;
    _running = true;
    _startedAt = Clock::Now();
}

void Stopwatch::Stop() {
    if (!_running) return;
    _accumulated += Clock::Now() - _startedAt;
    _running = false;
}

void Stopwatch::Reset() {
    _running = false;
    _accumulated = 0;
}

void Stopwatch::Restart() {
    _accumulated = 0;
    _running = true;
    _startedAt = Clock::Now();
}

double Stopwatch::elapsedSeconds() const {
    // With 2 seconds accumulated, a start at 10 and the clock at 13, this gives 5.
    return _accumulated + (_running ? Clock::Now() - _startedAt : 0.0);
}

}  // namespace engine
