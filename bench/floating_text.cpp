// Cost of showing one floating text through the pool against building it afresh.
//
// Pooled: zuUiDisplay::DisplayText with an instance waiting in the pool (placed in its layer,
// text set, fade and rise started), then the instance back to the pool, as its fade-out's end
// does. Fresh (the baseline, measured in the same run): the same text built from the template,
// placed, animated and destroyed again. x_fresh is the pooled time per text divided by the
// fresh one; allocs_per_text counts the heap allocations of one text in each way.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>

#include "bench/CountingNew.h"
#include "core/data/GameData.h"
#include "platform/app/Screen.h"
#include "platform/loop/Engine.h"
#include "platform/object/GameObject.h"
#include "platform/pool/Pools.h"
#include "platform/resources/ObjectTemplate.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "ui/panels/zuFloatingTextTemplate.h"
#include "ui/panels/zuUiDisplay.h"
#include "ui/panels/zuUiTextDisplay.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Stage {
    engine::GameObject* layer = nullptr;
    zuUiDisplay* display = nullptr;
};

Stage MakeStage() {
    engine::Engine::Initialize({.headless = true});
    engine::Screen::SetSize(1080, 1920);
    engine::Tweens::Clear();
    engine::Pools::Clear();
    engine::GameObject* canvas = engine::GameObject::CreateUI("Canvas");
    canvas->AddComponent<engine::ui::Canvas>()->UpdateRootRect();
    Stage stage;
    stage.layer = engine::GameObject::CreateUI("pnTexts0", canvas);
    stage.display =
        engine::GameObject::Create("Display")->AddConfigured<zuUiDisplay>([&](zuUiDisplay& d) {
            d._dontDestroy = false;
            d._pnSellPriceTemplate = zuFloatingTextTemplate::Make(zuFloatingTextConfig{});
            d._pnTextRoots.emplace_back(stage.layer);
        });
    return stage;
}

void TearDown() {
    engine::Tweens::Clear();
    engine::Pools::Clear();
    engine::Engine::Shutdown();
}

struct Measured {
    double nanos = -1;
    double allocations = 0;
};

Measured FreshPerText() {
    static Measured measured;
    if (measured.nanos >= 0) return measured;
    Stage stage = MakeStage();
    const auto& objectTemplate = stage.display->_pnSellPriceTemplate;
    long long texts = 0;
    const long long allocationsBefore = gAllocations;
    const auto start = Clock::now();
    do {
        for (int i = 0; i < 100; ++i, ++texts) {
            engine::GameObject* instance = objectTemplate->Instantiate(stage.layer);
            auto* text = instance->GetComponent<zuUiTextDisplay>();
            instance->transform().setPosition({540, 960, 0});
            text->set_value("+1억2345만");
            text->Animate(AnimationType::Riseup, nullptr);
            engine::Tweens::KillInTree(*instance);
            engine::DestroyImmediate(instance);
        }
    } while (Clock::now() - start < std::chrono::milliseconds(300));
    const double nanos = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    measured.allocations =
        static_cast<double>(gAllocations - allocationsBefore) / static_cast<double>(texts);
    measured.nanos = nanos / static_cast<double>(texts);
    TearDown();
    return measured;
}

void BM_FreshText(benchmark::State& state) {
    const Measured fresh = FreshPerText();
    for (auto _ : state)
        benchmark::DoNotOptimize(fresh.nanos);
    state.counters["ns_per_text"] = fresh.nanos;
    state.counters["allocs_per_text"] = fresh.allocations;
}

void BM_PooledText(benchmark::State& state) {
    const Measured fresh = FreshPerText();
    Stage stage = MakeStage();
    engine::Pools::For(stage.display->_pnSellPriceTemplate).Prewarm(1);
    const long long allocationsBefore = gAllocations;
    const auto start = Clock::now();
    for (auto _ : state) {
        zuUiTextDisplay* text =
            stage.display->DisplayText("+1억2345만", 0, {540, 960, 0}, AnimationType::Riseup);
        engine::Pools::Despawn(&text->gameObject());
    }
    const double nanos = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    const double pooled = nanos / static_cast<double>(state.iterations());
    state.counters["ns_per_text"] = pooled;
    state.counters["x_fresh"] = pooled / fresh.nanos;
    state.counters["allocs_per_text"] = static_cast<double>(gAllocations - allocationsBefore) /
                                        static_cast<double>(state.iterations());
    TearDown();
}

BENCHMARK(BM_FreshText);
BENCHMARK(BM_PooledText);

}  // namespace

BENCHMARK_MAIN();
