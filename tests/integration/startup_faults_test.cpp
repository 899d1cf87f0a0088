// The real headless game against the real game server with one fault injected at a time: every
// start-up reaches the shop (or, for an outdated game, the update dialog) within the two
// requests' time-outs plus a second of wall-clock time, and then the game plays. The time-outs
// are one second, so the whole table takes well under a minute. Processes and wall-clock time:
// the suite's name holds "Serial", so it runs alone.

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "server/ServerHarness.h"
#include "support/Process.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kGame = std::string(IDLEMART_BINARY_DIR) + "/app/idlemart";
constexpr int kTimeoutSeconds = 1;
// Both start-up requests may wait their time-out; the rest of the start-up gets a second.
constexpr double kStartLimitSeconds = 2 * kTimeoutSeconds + 1.0;

// A run of the game whose output is read as it comes, so that the wall-clock moment of a line
// is known.
struct TimedRun {
    int exitCode = -1;
    std::string output;
    std::optional<double> shopAt;     // seconds from the spawn to "Game up"
    std::optional<double> versionCutAt;  // ... to the update dialog
    nlohmann::json summary;
};

TimedRun RunGame(const std::vector<std::string>& args, double limitSeconds = 60) {
    TimedRun run;
    const auto start = Clock::now();
    std::optional<ChildProcess> game;
    try {
        game.emplace(args);  // standard error merged into the output
    } catch (const std::runtime_error&) {
        return run;
    }
    const auto deadline = start + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(limitSeconds));
    std::size_t scanned = 0;
    while (game->ReadSome(deadline) > 0) {
        run.output += game->TakeOutput();
        const double now = std::chrono::duration<double>(Clock::now() - start).count();
        // Only complete lines are looked at; a marker is timed when its line arrives.
        const std::size_t end = run.output.rfind('\n');
        if (end == std::string::npos || end < scanned) continue;
        const std::string_view fresh(run.output.data() + scanned, end + 1 - scanned);
        if (!run.shopAt && fresh.find("idlemart : Game up at") != std::string_view::npos) {
            run.shopAt = now;
        }
        if (!run.versionCutAt &&
            fresh.find("zuSceneIntro : Version cut") != std::string_view::npos) {
            run.versionCutAt = now;
        }
        scanned = end + 1;
    }
    // Past the deadline it is killed; after the end of its output it is waited for.
    run.exitCode = Clock::now() >= deadline ? game->Stop(SIGKILL) : *game->Wait();
    const auto line = run.output.rfind("\n{");
    if (line != std::string::npos) {
        run.summary = nlohmann::json::parse(run.output.substr(line + 1), nullptr, false);
    }
    return run;
}

enum class Expect { Shop, ShopWithServerTime, UpdateDialog };

struct FaultCase {
    const char* name;
    std::vector<std::string> serverArgs;  // empty with noServer
    bool noServer = false;
    bool wrongCertificate = false;  // the game pins another key than the server presents
    Expect expect = Expect::Shop;
};
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class StartupFaultsSerial : public ::testing::TestWithParam<FaultCase> {
protected:
    static std::vector<std::string> GameArgs(const std::string& dataDir, int port,
                                             const std::string& pinned,
                                             const std::string& trusted) {
        const std::string at = "https://127.0.0.1:" + std::to_string(port);
        // The built-in settings name the same server, so a broken endpoint document still
        // leads the server data request there.
        std::vector<std::string> args = {kGame,
                                         "--headless",
                                         "--log",
                                         "--summary",
                                         "--seed",
                                         "7",
                                         "--seconds",
                                         "30",
                                         "--data-dir",
                                         dataDir,
                                         "--set",
                                         "web.url_data=" + at + "/endpoints.json",
                                         "--set",
                                         "web.port=" + std::to_string(port),
                                         "--set",
                                         "web.timeout=" + std::to_string(kTimeoutSeconds)};
        if (!pinned.empty()) {
            args.insert(args.end(), {"--set", "web.pinned_certificate=" + pinned, "--set",
                                     "web.trust_anchor=" + trusted});
        }
        return args;
    }

    webtest::TempDir dir;
};

TEST_P(StartupFaultsSerial, TheStartReachesTheShopWithinTheTimeOutsAndTheGamePlays) {
    const FaultCase& c = GetParam();
    std::optional<webtest::ServerProcess> server;
    int port = 9;  // nothing listens on the discard port
    std::string pinned, trusted;
    if (!c.noServer) {
        std::vector<std::string> args = {"--announce-timeout", std::to_string(kTimeoutSeconds)};
        args.insert(args.end(), c.serverArgs.begin(), c.serverArgs.end());
        server.emplace(args);
        port = server->port();
        trusted = pinned = server->certFile.string();
        if (c.wrongCertificate) {
            pinned = (dir / "other-cert.pem").string();
            webtest::MakeSelfSignedCertificate(pinned, dir / "other-key.pem", "Someone else");
        }
    }
    const TimedRun run = RunGame(GameArgs((dir / "data").string(), port, pinned, trusted));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(run.summary.is_object()) << run.output;
    const auto& s = run.summary;

    if (c.expect == Expect::UpdateDialog) {
        ASSERT_TRUE(run.versionCutAt) << run.output;
        std::printf("startup fault %-22s -> update dialog after %.2f s\n", c.name,
                    *run.versionCutAt);
        EXPECT_LE(*run.versionCutAt, kStartLimitSeconds);
        EXPECT_NE(run.output.find("zuUiVersionCut : Enter()"), std::string::npos) << run.output;
        EXPECT_FALSE(run.shopAt) << "an outdated game never opens the shop";
        EXPECT_EQ(s["gameStartedAt"].get<double>(), -1);
        return;
    }
    ASSERT_TRUE(run.shopAt) << run.output;
    std::printf("startup fault %-22s -> shop after %.2f s (game time %.2f s)\n", c.name,
                *run.shopAt, s["gameStartedAt"].get<double>());
    EXPECT_LE(*run.shopAt, kStartLimitSeconds);
    EXPECT_FALSE(run.versionCutAt);
    if (c.expect == Expect::ShopWithServerTime) {
        EXPECT_GT(s["serverTime"].get<double>(), 6e10);
    } else {
        EXPECT_EQ(s["serverTime"].get<double>(), -1);
    }
    // It plays: the first worker sells and the gold is there.
    EXPECT_GT(s["sales"].get<int>(), 0) << run.output;
    EXPECT_NE(s["gold"], "0");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StartupFaultsSerial,
    ::testing::Values(
        FaultCase{"none", {}, false, false, Expect::ShopWithServerTime},
        FaultCase{"server_down", {}, true},
        FaultCase{"slower_than_the_timeout",
                  {"--fault-delay", "settings=5", "--fault-delay", "main=5"}},
        FaultCase{"silent", {"--fault-silent", "settings", "--fault-silent", "main"}},
        FaultCase{"wrong_certificate", {}, false, true},
        FaultCase{"http_500", {"--fault-status", "settings=500", "--fault-status", "main=500"}},
        FaultCase{"empty_body", {"--fault-body", "settings=empty", "--fault-body", "main=empty"}},
        FaultCase{"empty_object",
                  {"--fault-body", "settings=empty-object", "--fault-body", "main=empty-object"}},
        // Only the endpoint document broken: the built-in settings still reach the server.
        FaultCase{"endpoint_document_without_fields", {"--fault-body", "settings=empty-object"},
                  false, false, Expect::ShopWithServerTime},
        FaultCase{"endpoint_document_malformed", {"--fault-body", "settings=malformed"}, false,
                  false, Expect::ShopWithServerTime},
        FaultCase{"malformed_json",
                  {"--fault-body", "settings=malformed", "--fault-body", "main=malformed"}},
        FaultCase{"version_not_numeric", {"--bad-version"}, false, false,
                  Expect::ShopWithServerTime},
        FaultCase{"time_in_the_wrong_form", {"--bad-time"}},
        FaultCase{"old_client", {"--game-version", "9.0.0"}, false, false, Expect::UpdateDialog}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
