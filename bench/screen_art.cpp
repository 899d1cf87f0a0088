// Cost of the game screen's pictures when the screen is built: the game screen, its customer
// templates and its workers' animations, built from cold art lookups each time.
//
// NoArt (the baseline, measured in the same run): no pictures in the assets folders, so every
// place keeps its plain placeholder. Headless: the generated pictures are there and only looked
// up (what a headless start-up pays); x_no_art is its time per build over the baseline's.
// Window: the pictures are decoded too (the window's first game scene); x_no_art likewise.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "core/data/GameData.h"
#include "core/floor/zuActorTemplates.h"
#include "core/floor/zuArt.h"
#include "platform/app/Screen.h"
#include "platform/loop/Engine.h"
#include "platform/pool/Pools.h"
#include "platform/resources/Resources.h"
#include "platform/tween/Tweens.h"
#include "ui/panels/zuGameScreenLayout.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

enum class Art { None, LookedUp, Decoded };

// Nanoseconds per build, over about 300 ms of builds.
double NanosPerBuild(Art art) {
    // The configured roots; without art, only those that hold no pictures (the data's).
    engine::Resources::SetSearchRoots({});
    std::vector<fs::path> roots;
    for (const fs::path& root : engine::Resources::searchRoots())
        if (art != Art::None || !fs::exists(root / "Sprites")) roots.push_back(root);
    engine::Resources::SetSearchRoots(roots);
    zuArt::SetDecodeTextures(art == Art::Decoded);
    zuGameData data;
    for (const fs::path& root : roots)
        if (fs::exists(root / "Data")) {
            data = zuGameDataLoader::LoadFromDirectory(root);
            break;
        }
    double total = 0;
    long long builds = 0;
    while (total < 3e8) {
        engine::Engine::Initialize({.headless = true});
        engine::Screen::SetSize(1080, 1920);
        zuArt::Reset();
        engine::Resources::UnloadUnusedAssets();
        const auto start = Clock::now();
        zuGameScreenLayout::Build(data);
        benchmark::DoNotOptimize(zuActorTemplates::MakeCustomers(data.customers));
        for (const zuWorkerConfig& worker : data.workers) {
            const zuActorTemplates::Frames frames = zuActorTemplates::WorkerFrames(worker);
            benchmark::DoNotOptimize(zuActorTemplates::Controller(worker.name, 0.3f, &frames));
        }
        total += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        ++builds;
        engine::Tweens::Clear();
        engine::Pools::Clear();
        engine::Engine::Shutdown();
    }
    zuArt::SetDecodeTextures(std::nullopt);
    zuArt::Reset();
    engine::Resources::Reset();
    return total / static_cast<double>(builds);
}

double Baseline() {
    static const double nanos = NanosPerBuild(Art::None);
    return nanos;
}

void Report(benchmark::State& state, Art art) {
    const double baseline = Baseline();
    const double nanos = art == Art::None ? baseline : NanosPerBuild(art);
    for (auto _ : state)
        benchmark::DoNotOptimize(nanos);
    state.counters["ms_per_build"] = nanos / 1e6;
    state.counters["x_no_art"] = nanos / baseline;
}

void BM_ScreenNoArt(benchmark::State& state) {
    Report(state, Art::None);
}
void BM_ScreenHeadless(benchmark::State& state) {
    Report(state, Art::LookedUp);
}
void BM_ScreenWindow(benchmark::State& state) {
    Report(state, Art::Decoded);
}

BENCHMARK(BM_ScreenNoArt)->Iterations(1);
BENCHMARK(BM_ScreenHeadless)->Iterations(1);
BENCHMARK(BM_ScreenWindow)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
