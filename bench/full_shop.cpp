// The headless game at the full shop (bench/data/full-shop: every worker hired, every level
// bought, queues full, both jars kept running, floating texts shown, the game screen's panels
// bound), one frame of 1/60 s at a time, started from a copy of the committed data folder.
//
// Baseline, measured in the same run: bench_frame_loop's engine frame of 100 components
// (benchframe::EngineFrameNanos). Counters:
//   us_per_frame         wall time of one game frame
//   x_real_time          simulated seconds per wall-clock second (1/60 s over us_per_frame)
//   x_engine_frame_100   the game frame's cost over the engine frame of 100 components
//   allocs_per_frame     heap allocations per frame, all frames
//   still_frames         share of frames in which no amount changed (gold, total income,
//                        jar stocks, sales)
//   allocs_per_still     heap allocations per such frame (the goal: none)
// BM_FullShopHour plays one hour of game time from the same start and reports x_real_time of
// the whole hour.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "bench/CountingNew.h"
#include "bench/EngineFrame.h"
#include "bench/FullShop.h"
#include "core/economy/zuWorkerSaleLinks.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint32_t kSeed = 7;
// Enough game time for the lines to fill and both jars to be running.
constexpr double kWarmUpSeconds = 60;

double EngineFrame100() {
    static const double nanos = benchframe::EngineFrameNanos(100);
    return nanos;
}

// What a frame may change that the player sees as an amount.
struct Amounts {
    std::string gold, totalIncome;
    std::int32_t purpleJars = 0, goldJars = 0;
    std::int64_t sales = 0;

    // True when the game's amounts differ from the ones held; takes them.
    bool Take(zuGame& game) {
        const auto& status = game.player()->status();
        const bool changed = gold != status.gold.text() ||
                             totalIncome != status.totalIncome.text() ||
                             purpleJars != status.purpleJar.amount() ||
                             goldJars != status.goldJar.amount() ||
                             sales != zuWorkerSaleLinks::salesCount();
        if (changed) {
            gold = status.gold.text();
            totalIncome = status.totalIncome.text();
            purpleJars = status.purpleJar.amount();
            goldJars = status.goldJar.amount();
            sales = zuWorkerSaleLinks::salesCount();
        }
        return changed;
    }
};

struct Shop {
    fullshop::FolderCopy data{fullshop::CommittedFolder(IDLEMART_SOURCE_DIR)};
    fullshop::Session session{data.path(), kSeed};
    Shop() { session.Play(kWarmUpSeconds); }
};

void BM_FullShopFrame(benchmark::State& state) {
    const double baseline = EngineFrame100();
    Shop shop;
    Amounts amounts;
    amounts.Take(shop.session.game());
    long long allocations = 0, stillFrames = 0, stillAllocations = 0, frames = 0;
    double nanos = 0;
    for (auto _ : state) {
        const long long before = gAllocations;
        const auto start = Clock::now();
        shop.session.KeepJarsRunning();
        engine::Engine::RunFrame();
        nanos += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        const long long made = gAllocations - before;
        allocations += made;
        ++frames;
        state.PauseTiming();
        if (!amounts.Take(shop.session.game())) {
            ++stillFrames;
            stillAllocations += made;
        }
        state.ResumeTiming();
    }
    const double perFrame = nanos / static_cast<double>(frames);
    state.counters["us_per_frame"] = perFrame / 1e3;
    state.counters["x_real_time"] = (1e9 / 60) / perFrame;
    state.counters["x_engine_frame_100"] = perFrame / baseline;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["still_frames"] =
        static_cast<double>(stillFrames) / static_cast<double>(frames);
    state.counters["allocs_per_still"] =
        stillFrames ? static_cast<double>(stillAllocations) / static_cast<double>(stillFrames) : 0;
}

void BM_FullShopHour(benchmark::State& state) {
    const double baseline = EngineFrame100();
    for (auto _ : state) {
        state.PauseTiming();
        auto shop = std::make_unique<Shop>();
        state.ResumeTiming();
        const auto start = Clock::now();
        shop->session.Play(3600);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.counters["wall_seconds"] = seconds;
        state.counters["x_real_time"] = 3600 / seconds;
        state.counters["x_engine_frame_100"] = seconds / (3600 * 60) * 1e9 / baseline;
        state.PauseTiming();
        shop.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_FullShopFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_FullShopHour)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
