// Requests per second of the real server binary on loopback, with connections kept alive and
// with a new connection (TLS handshake included) per request. The close figure is the baseline
// the keep-alive one is compared with in the same run. IDLEMART_SERVER_BINARY names another
// binary to measure (an older build, for a before and after).
#include <benchmark/benchmark.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "server/ServerHarness.h"
#include "server/TlsClient.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kConnections = 32;
constexpr auto kDuration = std::chrono::seconds(2);

struct Figures {
    double perSecond = 0.0;
    double p99Ms = 0.0;
    long errors = 0;
};

Figures Load(const webtest::ServerProcess& server, bool keepAlive) {
    std::atomic<long> errors{0};
    std::vector<std::vector<double>> latencies(kConnections);
    const auto end = Clock::now() + kDuration;
    std::vector<std::thread> threads;
    for (int i = 0; i < kConnections; ++i) {
        threads.emplace_back([&, i] {
            std::unique_ptr<webtest::TlsClient> client;
            while (Clock::now() < end) {
                const auto start = Clock::now();
                if (!client || !keepAlive) {
                    client = std::make_unique<webtest::TlsClient>(server.port(), server.certFile);
                }
                const auto answer = client->Get("/main", keepAlive ? "" : "Connection: close\r\n");
                if (answer.status != 200) {
                    ++errors;
                    client.reset();  // the server may end kept-alive connections at will
                    continue;
                }
                latencies[static_cast<std::size_t>(i)].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    std::vector<double> all;
    for (const auto& part : latencies)
        all.insert(all.end(), part.begin(), part.end());
    Figures figures;
    figures.errors = errors.load();
    if (all.empty()) return figures;
    std::sort(all.begin(), all.end());
    figures.perSecond =
        static_cast<double>(all.size()) / std::chrono::duration<double>(kDuration).count();
    figures.p99Ms = all[all.size() * 99 / 100];
    return figures;
}

webtest::ServerProcess& Server() {
    static webtest::ServerProcess server({"--quiet"});
    return server;
}

void Run(benchmark::State& state, bool keepAlive) {
    signal(SIGPIPE, SIG_IGN);
    Figures figures;
    for (auto _ : state)
        figures = Load(Server(), keepAlive);
    state.counters["requests_per_s"] = figures.perSecond;
    state.counters["p99_ms"] = figures.p99Ms;
    state.counters["errors"] = static_cast<double>(figures.errors);
}

void BM_NewConnectionPerRequest(benchmark::State& state) {
    Run(state, false);
}
void BM_KeptAliveConnections(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(BM_NewConnectionPerRequest)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_KeptAliveConnections)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
