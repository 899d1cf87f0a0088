#pragma once
// The engine frame of bench_frame_loop: N components with Update and LateUpdate, each with a
// routine waiting on a shared cached half-second wait and one resumed every frame. Other
// benchmarks state their frames as a multiple of it.

#include <chrono>

#include "framework/runtime/CachedYield.h"
#include "platform/loop/Engine.h"
#include "platform/object/GameObject.h"
#include "platform/routine/Routine.h"

namespace benchframe {

class Worker : public engine::Component {
public:
    long long ticks = 0;
    void Update() override { ++ticks; }
    void LateUpdate() override { ++ticks; }
};

inline engine::Routine Sell(long long& sales) {
    for (;;) {
        co_yield CUtility::CachedYield::WaitForSeconds(0.5f);
        ++sales;
    }
}

inline engine::Routine Walk(long long& steps) {
    for (;;) {
        co_yield nullptr;
        ++steps;
    }
}

// `count` such objects in the running engine, then ten frames so every routine is waiting.
inline void Populate(int count, long long& sales, long long& steps) {
    for (int i = 0; i < count; ++i) {
        auto* worker = engine::GameObject::Create("worker")->AddComponent<Worker>();
        worker->StartCoroutine(Sell(sales));
        worker->StartCoroutine(Walk(steps));
    }
    engine::Engine::RunFrames(10);
}

// Nanoseconds per engine frame of `count` objects, over at least 200 ms, in a fresh engine
// that is shut down again.
inline double EngineFrameNanos(int count) {
    using Clock = std::chrono::steady_clock;
    engine::Engine::Initialize({.headless = true});
    long long sales = 0, steps = 0;
    Populate(count, sales, steps);
    long long frames = 0;
    const auto start = Clock::now();
    do {
        engine::Engine::RunFrames(100);
        frames += 100;
    } while (Clock::now() - start < std::chrono::milliseconds(200));
    const double nanos = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    engine::Engine::Shutdown();
    return nanos / static_cast<double>(frames);
}

}  // namespace benchframe
