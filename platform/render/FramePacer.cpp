/*
 * Spaces frames either by vsync or by sleeping until deadlines on a steady clock. Configure picks
 * the plan and Wait, called once per frame, carries it out. Under vsync, Wait first times a run of
 * frames and changes the plan to sleeping if they come too fast. Before Configure the default plan
 * has period 0, and Wait returns at once.
 */
#include "platform/render/FramePacer.h"

#include <SDL.h>

#include <thread>

#include "platform/log/Log.h"

namespace engine {

FramePacer::Plan FramePacer::Choose(bool rendererVsync, int refreshRate, int targetFps) {
    Plan plan;
    const int refresh = refreshRate > 0 ? refreshRate : 60;
    // Vsync cannot go slower than the display here: a target of 60 on a 144 Hz display gets a
    // period of 1/60 s instead.
    if (rendererVsync && (targetFps <= 0 || targetFps >= refresh)) {
        plan.vsync = true;
        return plan;
    }
    plan.period = 1.0 / (targetFps > 0 ? targetFps : refresh);
    return plan;
}

FramePacer::Clock::time_point FramePacer::NextDeadline(Clock::time_point previous,
                                                       Clock::time_point now, double period) {
    const auto step =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
    const Clock::time_point next = previous + step;
    // With a 10 ms period and a previous deadline at 100 ms, a frame ending at 115 keeps the
    // deadline 110 and does not sleep, while one ending at 121 starts anew at 131. A zero previous
    // deadline means no series has begun.
    if (previous == Clock::time_point{} || now > next + step) return now + step;
    return next;
}

bool FramePacer::VsyncHolds(double seconds, int frames, int refreshRate) {
    const int refresh = refreshRate > 0 ? refreshRate : 60;
    // At 60 Hz, 60 frames should take about 1 s; anything from 0.6 s up counts as held back.
    return frames <= 0 || seconds >= 0.6 * frames / refresh;
}

void FramePacer::Configure(SDL_Renderer* renderer, bool rendererVsync, int refreshRate,
                           int targetFps) {
    if (_configured && targetFps == _configuredTarget) return;
    _configured = true;
    _configuredTarget = targetFps;
    _renderer = renderer;
    _refreshRate = refreshRate;
    _target = targetFps;
    _plan = Choose(rendererVsync && !_vsyncChecked, refreshRate, targetFps);
    if (renderer && rendererVsync) SDL_RenderSetVSync(renderer, _plan.vsync ? 1 : 0);
    _deadline = {};
    _probed = 0;
}

void FramePacer::Wait() {
    if (_plan.vsync) {
        if (_vsyncChecked) return;
        const Clock::time_point now = Clock::now();
        if (_probed == 0) _probeStart = now;
        // The first call only starts the clock, so the verdict falls on call 61, after 60 whole
        // frame intervals.
        if (++_probed <= kVsyncProbeFrames) return;
        _vsyncChecked = true;  // one verdict per run
        const double seconds = std::chrono::duration<double>(now - _probeStart).count();
        if (VsyncHolds(seconds, kVsyncProbeFrames, _refreshRate)) return;
        Log::Warning("window: vsync does not hold back frames; pacing by sleeping instead");
        _plan = Choose(false, _refreshRate, _target);
        if (_renderer) SDL_RenderSetVSync(_renderer, 0);
        _deadline = {};
        return;
    }
    if (_plan.period <= 0) return;
    const Clock::time_point now = Clock::now();
    _deadline = NextDeadline(_deadline, now, _plan.period);
    std::this_thread::sleep_until(_deadline);
}

}  // namespace engine
