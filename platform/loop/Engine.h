#pragma once
// The frame loop. One frame, all on the main thread:
//   poll input and platform answers -> scene loads -> Start -> Update -> update watchers ->
//   routines -> tweens -> LateUpdate -> render -> end-of-frame routines -> deferred destruction
//
// Headless, a simulated clock advances by a fixed step per frame, as fast as the CPU allows;
// while an outside answer is pending (OutsideWait), it does not run ahead of wall time, so
// time-outs and answers keep their real meaning. In the window, frames follow the wall clock.

#include <functional>

namespace engine {

enum class FramePhase {
    PollPlatform,   // input events and answers of web requests, store, ads
    Update,         // after the components' Update: per-frame watchers of values
    AfterRoutines,  // tweens
    Render,
    EndOfFrame,  // after end-of-frame routines, before deferred destruction
};

struct EngineConfig {
    bool headless = true;
    double fixedStep = 1.0 / 60.0;
    // Wall time at which the simulated clock starts (seconds since the Unix epoch); 0: now.
    double simulatedWallStart = 0;
};

class Engine {
public:
    // Resets the world, the time and the clock for a new run.
    static void Initialize(const EngineConfig& config);
    // Destroys every object and routine without quit hooks. Frame hooks stay: their owners
    // remove them.
    static void Shutdown();

    static void RunFrame();
    static void RunFrames(int count);
    // Runs frames until the given game-independent seconds of unscaled time have passed.
    static void RunFor(double seconds);

    // Application events, as the platform sends them.
    static void SendApplicationPause(bool paused);
    static bool paused();
    // Quit hooks of every object, then everything is destroyed.
    static void SendApplicationQuit();

    static bool headless();
    static double fixedStep();
    static int targetFrameRate();
    static void set_targetFrameRate(int fps);

    using HookId = int;
    static HookId AddFrameHook(FramePhase phase, std::function<void()> hook);
    static void RemoveFrameHook(HookId id);

    // Pending outside answers; see the class comment.
    static void BeginOutsideWait();
    static void EndOutsideWait();
    static int outsideWaits();
};

// RAII form of an outside wait.
class OutsideWait {
public:
    OutsideWait() { Engine::BeginOutsideWait(); }
    ~OutsideWait() { Engine::EndOutsideWait(); }
    OutsideWait(const OutsideWait&) = delete;
    OutsideWait& operator=(const OutsideWait&) = delete;
};

}  // namespace engine
