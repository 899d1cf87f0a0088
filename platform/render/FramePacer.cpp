#include "platform/render/FramePacer.h"

#include <SDL.h>

#include <thread>

namespace engine {

FramePacer::Plan FramePacer::Choose(bool rendererVsync, int refreshRate, int targetFps) {
    Plan plan;
    const int refresh = refreshRate > 0 ? refreshRate : 60;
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
    if (previous == Clock::time_point{} || now > next + step) return now + step;
    return next;
}

void FramePacer::Configure(SDL_Renderer* renderer, bool rendererVsync, int refreshRate,
                           int targetFps) {
    if (_configured && targetFps == _configuredTarget) return;
    _configured = true;
    _configuredTarget = targetFps;
    _plan = Choose(rendererVsync, refreshRate, targetFps);
    if (renderer && rendererVsync) SDL_RenderSetVSync(renderer, _plan.vsync ? 1 : 0);
    _deadline = {};
}

void FramePacer::Wait() {
    if (_plan.period <= 0) return;
    const Clock::time_point now = Clock::now();
    _deadline = NextDeadline(_deadline, now, _plan.period);
    std::this_thread::sleep_until(_deadline);
}

}  // namespace engine
