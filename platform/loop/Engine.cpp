#include "platform/loop/Engine.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/app/Screen.h"
#include "platform/app/Settings.h"
#include "platform/log/Log.h"
#include "platform/object/World.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Clock.h"
#include "platform/time/Time.h"

namespace engine {

namespace {

// Hooks stay in place while they run: a hook may add or remove hooks, itself included.
struct Hook {
    Engine::HookId id;
    FramePhase phase;
    std::function<void()> fn;
    bool removed = false;
};

struct State {
    EngineConfig config;
    std::vector<std::unique_ptr<Hook>> hooks;
    Engine::HookId nextHook = 1;
    bool paused = false;
    int targetFrameRate = -1;
    double lastFrameNow = 0;
    int outsideWaits = 0;
    int runningHooks = 0;
    bool removedHooks = false;
    // Pairs the simulated clock with the steady clock while outside answers are pending.
    double anchorSimulated = 0;
    std::chrono::steady_clock::time_point anchorReal;
};

State& state() {
    static State s;
    return s;
}

// The engine's outer boundary towards game code: whatever escapes is logged as an exception
// and the frame goes on, so its remaining steps (deferred destruction above all) still run.
template <class F>
void Guarded(std::string_view where, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Write(LogLevel::Exception, std::string(where) + ": " + e.what());
    } catch (...) {
        Log::Write(LogLevel::Exception, std::string(where) + ": unknown exception");
    }
}

void RunHooks(FramePhase phase) {
    // Index loop: hooks added meanwhile run from the next frame on; removed ones are skipped
    // and swept after the pass. No allocation on the way.
    auto& s = state();
    ++s.runningHooks;
    const std::size_t count = s.hooks.size();
    for (std::size_t i = 0; i < count; ++i) {
        Hook& hook = *s.hooks[i];
        if (hook.phase == phase && !hook.removed) Guarded("frame hook", hook.fn);
    }
    if (--s.runningHooks == 0 && s.removedHooks) {
        std::erase_if(s.hooks, [](const std::unique_ptr<Hook>& h) { return h->removed; });
        s.removedHooks = false;
    }
}

// Headless with answers pending: sleep so that simulated time stays behind wall time.
void PaceToWallTime(double step) {
    auto& s = state();
    if (s.outsideWaits <= 0) return;
    const double simulatedAhead = Clock::Now() + step - s.anchorSimulated;
    const double realElapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - s.anchorReal).count();
    if (simulatedAhead > realElapsed) {
        std::this_thread::sleep_for(std::chrono::duration<double>(simulatedAhead - realElapsed));
    }
}

}  // namespace

void Engine::Initialize(const EngineConfig& config) {
    Shutdown();
    auto& s = state();
    s.config = config;
    s.paused = false;
    if (config.headless) {
        const double start =
            config.simulatedWallStart > 0
                ? config.simulatedWallStart
                : std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
                      .count();
        Clock::UseSimulated(start);
    } else {
        Clock::UseReal();
    }
    Time::Reset();
    s.lastFrameNow = Clock::Now();
    // Window and headless alike, so a layout sees the same safe area in both.
    Screen::set_notch(static_cast<int>(Settings::GetInt("screen.notch", 0)));
}

void Engine::Shutdown() {
    World::Get().Reset();
    SceneManager::Reset();
    state().outsideWaits = 0;
}

void Engine::RunFrame() {
    auto& s = state();
    double delta;
    if (s.config.headless) {
        PaceToWallTime(s.config.fixedStep);
        Clock::Step(s.config.fixedStep);
        delta = s.config.fixedStep;
    } else {
        const double now = Clock::Now();
        delta = now - s.lastFrameNow;
    }
    s.lastFrameNow = Clock::Now();
    Time::BeginFrame(delta);

    // Each step catches what game code throws in it; the guards only back that up.
    World& world = World::Get();
    RunHooks(FramePhase::PollPlatform);
    Guarded("scene loading", [] { SceneManager::ProcessPending(); });
    Guarded("Start", [&] { world.RunStarts(); });
    Guarded("Update", [&] { world.RunUpdates(); });
    RunHooks(FramePhase::Update);
    Guarded("routines", [&] { world.scheduler().ResumeFrame(); });
    RunHooks(FramePhase::AfterRoutines);
    Guarded("LateUpdate", [&] { world.RunLateUpdates(); });
    RunHooks(FramePhase::Render);
    Guarded("end-of-frame routines", [&] { world.scheduler().ResumeEndOfFrame(); });
    RunHooks(FramePhase::EndOfFrame);
    Guarded("deferred destruction", [&] { world.ProcessDestroyed(); });
}

void Engine::RunFrames(int count) {
    for (int i = 0; i < count; ++i)
        RunFrame();
}

void Engine::RunFor(double seconds) {
    const double end = Time::unscaledTime() + seconds;
    while (Time::unscaledTime() + 1e-9 < end)
        RunFrame();
}

void Engine::SendApplicationPause(bool paused) {
    auto& s = state();
    if (s.paused == paused) return;
    s.paused = paused;
    World::Get().SendApplicationPause(paused);
    if (!paused) s.lastFrameNow = Clock::Now();
}

bool Engine::paused() {
    return state().paused;
}

void Engine::SendApplicationQuit() {
    World::Get().SendApplicationQuit();
    World::Get().ProcessDestroyed();
    World::Get().Reset();
}

bool Engine::headless() {
    return state().config.headless;
}
double Engine::fixedStep() {
    return state().config.fixedStep;
}
int Engine::targetFrameRate() {
    return state().targetFrameRate;
}
void Engine::set_targetFrameRate(int fps) {
    state().targetFrameRate = fps;
}

Engine::HookId Engine::AddFrameHook(FramePhase phase, std::function<void()> hook) {
    auto& s = state();
    const HookId id = s.nextHook++;
    s.hooks.push_back(std::make_unique<Hook>(Hook{id, phase, std::move(hook)}));
    return id;
}

void Engine::RemoveFrameHook(HookId id) {
    auto& s = state();
    for (auto& h : s.hooks) {
        if (h->id == id) h->removed = true;
    }
    if (s.runningHooks > 0) {
        s.removedHooks = true;  // one may be running: sweep after the pass
        return;
    }
    std::erase_if(s.hooks, [](const std::unique_ptr<Hook>& h) { return h->removed; });
}

void Engine::BeginOutsideWait() {
    auto& s = state();
    if (s.outsideWaits++ == 0) {
        s.anchorSimulated = Clock::Now();
        s.anchorReal = std::chrono::steady_clock::now();
    }
}

void Engine::EndOutsideWait() {
    auto& s = state();
    if (s.outsideWaits > 0) --s.outsideWaits;
}

int Engine::outsideWaits() {
    return state().outsideWaits;
}

}  // namespace engine
