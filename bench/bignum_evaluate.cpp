// Cost of the amount notation against writing the same number with GMP alone.
//
// For numbers of 4 to 72 digits: BigNumberUtility::Evaluate in the split style (Korean table,
// blocks of four, 3 blocks as in the top panel) and in the Western style (English table, blocks
// of three, 3 blocks), and the leading-blocks ToString in both block units, beside
// mpz_class::get_str of the same number. Each notation benchmark reports x_gmp, its time per
// call over GMP's in this run, so the overhead is a ratio independent of the machine.

#include <benchmark/benchmark.h>
#include <gmpxx.h>

#include <chrono>
#include <map>
#include <string>

#include "core/bignum/BigNumberUtility.h"
#include "core/bignum/ReactiveBigInteger.h"
#include "platform/app/SystemLanguage.h"

namespace {

// "1234567890123..." cut to n digits: no zero blocks, so every block writes a unit.
std::string Digits(int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out.push_back(static_cast<char>('1' + i % 9));
    return out;
}

using Clock = std::chrono::steady_clock;

double NanosPerCall(Clock::time_point start, benchmark::IterationCount iterations) {
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    return iterations > 0 ? ns / static_cast<double>(iterations) : 0.0;
}

// GMP's own formatting of an n-digit number, measured once per size for the ratios.
double GmpNanos(int digits) {
    static std::map<int, double> measured;
    if (auto it = measured.find(digits); it != measured.end()) return it->second;
    const mpz_class value(Digits(digits));
    const auto budget = std::chrono::milliseconds(100);
    long calls = 0;
    const Clock::time_point start = Clock::now();
    do {
        for (int i = 0; i < 1000; ++i) {
            std::string text = value.get_str();
            benchmark::DoNotOptimize(text.data());
        }
        calls += 1000;
    } while (Clock::now() - start < budget);
    return measured[digits] = NanosPerCall(start, calls);
}

void UseLanguage(engine::SystemLanguage language) {
    engine::SetSystemLanguage(language);
    BigNumberUtility::ResetPostfixes();
}

void BM_GmpGetStr(benchmark::State& state) {
    const mpz_class value(Digits(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        std::string text = value.get_str();
        benchmark::DoNotOptimize(text.data());
    }
}

template <class F>
void RunAgainstGmp(benchmark::State& state, F&& call) {
    const int digits = static_cast<int>(state.range(0));
    const double gmp = GmpNanos(digits);
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        std::string text = call();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["x_gmp"] = NanosPerCall(start, state.iterations()) / gmp;
}

void BM_EvaluateSplit(benchmark::State& state) {
    UseLanguage(engine::SystemLanguage::Korean);
    const ReactiveBigInteger amount(Digits(static_cast<int>(state.range(0))));
    RunAgainstGmp(state,
                  [&] { return BigNumberUtility::Evaluate(amount, 5, "#,##0", 4, 3, true); });
}

void BM_EvaluateWestern(benchmark::State& state) {
    UseLanguage(engine::SystemLanguage::English);
    const ReactiveBigInteger amount(Digits(static_cast<int>(state.range(0))));
    RunAgainstGmp(state,
                  [&] { return BigNumberUtility::Evaluate(amount, 4, "#,##0", 3, 3, false); });
}

void BM_LeadingBlocksUnit4(benchmark::State& state) {
    const ReactiveBigInteger amount(Digits(static_cast<int>(state.range(0))));
    RunAgainstGmp(state, [&] { return amount.ToString("#,##0", 4, 3); });
}

void BM_LeadingBlocksUnit3(benchmark::State& state) {
    const ReactiveBigInteger amount(Digits(static_cast<int>(state.range(0))));
    RunAgainstGmp(state, [&] { return amount.ToString("#,##0", 3, 3); });
}

BENCHMARK(BM_GmpGetStr)->DenseRange(4, 72, 4);
BENCHMARK(BM_EvaluateSplit)->DenseRange(4, 72, 4);
BENCHMARK(BM_EvaluateWestern)->DenseRange(4, 72, 4);
BENCHMARK(BM_LeadingBlocksUnit4)->DenseRange(4, 72, 4);
BENCHMARK(BM_LeadingBlocksUnit3)->DenseRange(4, 72, 4);

}  // namespace

BENCHMARK_MAIN();
