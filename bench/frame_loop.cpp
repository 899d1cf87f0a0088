// Cost of one headless engine frame against the bare work it stands for.
//
// The engine frame: N components with Update and LateUpdate, each with a routine waiting on a
// shared cached half-second wait and one resumed every frame. The baseline: the same N objects
// as a plain vector, called through a virtual Update and LateUpdate, with a timer check and
// an every-frame counter each, in a simple loop. Each engine benchmark reports x_plain, its
// time per frame divided by the baseline's time per frame for the same N, measured in the same
// run: the price of hooks, activation tests, the scheduler and deferred destruction.
//
// Churn: N objects, each with a component running one routine, are created, run a frame and
// are destroyed at the end of the next, in the order they were made. The baseline makes and
// frees the same N objects, each with a heap block standing in for its routine's frame, in a
// plain vector. ns_per_object shows how the cost of one object changes with N: the work per
// object is constant, so what still grows is the price of cache misses as the engine's larger
// objects outgrow the caches sooner than the baseline's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "bench/EngineFrame.h"
#include "platform/loop/Engine.h"
#include "platform/object/GameObject.h"

namespace {

using Clock = std::chrono::steady_clock;

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
    virtual void LateUpdate() = 0;
};

struct PlainWorker final : PlainBase {
    long long ticks = 0, sales = 0, steps = 0;
    double waitStart = 0;
    void Update() override { ++ticks; }
    void LateUpdate() override { ++ticks; }
};

double PlainNanosPerFrame(int count) {
    static std::map<int, double> measured;
    if (auto it = measured.find(count); it != measured.end()) return it->second;
    std::vector<std::unique_ptr<PlainBase>> objects;
    for (int i = 0; i < count; ++i) objects.push_back(std::make_unique<PlainWorker>());
    double time = 0;
    long long frames = 0;
    const auto start = Clock::now();
    do {
        for (int f = 0; f < 100; ++f, ++frames) {
            time += 1.0 / 60;
            for (auto& o : objects) o->Update();
            for (auto& o : objects) {
                auto& w = static_cast<PlainWorker&>(*o);
                if (time - w.waitStart >= 0.5) {
                    w.waitStart = time;
                    ++w.sales;
                }
                ++w.steps;
            }
            for (auto& o : objects) o->LateUpdate();
            benchmark::ClobberMemory();
        }
    } while (Clock::now() - start < std::chrono::milliseconds(200));
    const double nanos = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    return measured[count] = nanos / static_cast<double>(frames);
}

void BM_PlainFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<PlainBase>> objects;
    for (int i = 0; i < count; ++i) objects.push_back(std::make_unique<PlainWorker>());
    for (auto _ : state) {
        for (auto& o : objects) o->Update();
        for (auto& o : objects) o->LateUpdate();
        benchmark::ClobberMemory();
    }
}

void BM_EngineFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const double plain = PlainNanosPerFrame(count);
    engine::Engine::Initialize({.headless = true});
    long long sales = 0, steps = 0;
    benchframe::Populate(count, sales, steps);
    const auto start = Clock::now();
    for (auto _ : state) engine::Engine::RunFrame();
    const double nanos = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    state.counters["x_plain"] = nanos / static_cast<double>(state.iterations()) / plain;
    benchmark::DoNotOptimize(sales);
    benchmark::DoNotOptimize(steps);
    engine::Engine::Shutdown();
}

struct PlainFrameBlock {
    long long sales = 0;
    double waitStart = 0;
};

struct PlainChurner final : PlainBase {
    std::unique_ptr<PlainFrameBlock> routine = std::make_unique<PlainFrameBlock>();
    void Update() override { ++routine->sales; }
    void LateUpdate() override {}
};

void PlainChurn(int count) {
    std::vector<std::unique_ptr<PlainBase>> objects;
    for (int i = 0; i < count; ++i)
        objects.push_back(std::make_unique<PlainChurner>());
    for (auto& o : objects)
        o->Update();
    benchmark::ClobberMemory();
    for (auto& o : objects)
        o.reset();  // freed in the order made, as the engine's are
}

double PlainChurnNanos(int count) {
    static std::map<int, double> measured;
    if (auto it = measured.find(count); it != measured.end()) return it->second;
    long long rounds = 0;
    const auto start = Clock::now();
    do {
        PlainChurn(count);
        ++rounds;
    } while (Clock::now() - start < std::chrono::milliseconds(200));
    const double nanos = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    return measured[count] = nanos / static_cast<double>(rounds);
}

void BM_EngineChurn(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const double plain = PlainChurnNanos(count);
    engine::Engine::Initialize({.headless = true});
    long long sales = 0;
    std::vector<engine::GameObject*> objects;
    objects.reserve(static_cast<std::size_t>(count));
    const auto start = Clock::now();
    for (auto _ : state) {
        objects.clear();
        for (int i = 0; i < count; ++i) {
            engine::GameObject* object = engine::GameObject::Create("customer");
            object->AddComponent<benchframe::Worker>()->StartCoroutine(benchframe::Sell(sales));
            objects.push_back(object);
        }
        engine::Engine::RunFrame();
        for (engine::GameObject* object : objects)
            engine::Destroy(object);
        engine::Engine::RunFrame();
    }
    const double nanos = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                         static_cast<double>(state.iterations());
    state.counters["x_plain"] = nanos / plain;
    state.counters["ns_per_object"] = nanos / count;
    benchmark::DoNotOptimize(sales);
    engine::Engine::Shutdown();
}

BENCHMARK(BM_PlainFrame)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_EngineFrame)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_EngineChurn)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
