#pragma once
// Frame pacing of the window: vsync where the renderer has it and the target frame rate is
// not below the display's refresh rate; otherwise vsync off and a sleep to fixed deadlines,
// one frame period apart, so 60 or 30 frames per second come evenly. A frame late by more
// than a period starts a new series of deadlines instead of rushing to catch up. A vsync that
// does not hold (a driver that presents at once: frames far faster than the refresh rate)
// is given up for sleeping.

#include <chrono>

struct SDL_Renderer;

namespace engine {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    struct Plan {
        bool vsync = false;
        double period = 0;  // seconds between deadlines; 0: vsync paces alone
    };
    // rendererVsync: the renderer can wait for vsync. refreshRate and targetFps: 0 unknown /
    // unset. Without vsync and without a target, frames come at the refresh rate (60 when
    // unknown).
    static Plan Choose(bool rendererVsync, int refreshRate, int targetFps);
    // The deadline after `previous` for a frame ending at `now`.
    static Clock::time_point NextDeadline(Clock::time_point previous, Clock::time_point now,
                                          double period);

    // Whether `frames` frames taking `seconds` were held back by vsync at that refresh rate.
    static bool VsyncHolds(double seconds, int frames, int refreshRate);

    // Applies the plan for the current target to the renderer (when it changed).
    void Configure(SDL_Renderer* renderer, bool rendererVsync, int refreshRate, int targetFps);
    // Sleeps to the next deadline (nothing when vsync paces).
    void Wait();
    const Plan& plan() const { return _plan; }

private:
    static constexpr int kVsyncProbeFrames = 60;
    SDL_Renderer* _renderer = nullptr;
    int _refreshRate = 0;
    int _target = 0;
    int _probed = 0;  // frames counted since _probeStart
    Clock::time_point _probeStart{};
    bool _vsyncChecked = false;
    Plan _plan;
    int _configuredTarget = -1;
    bool _configured = false;
    Clock::time_point _deadline{};
};

}  // namespace engine
