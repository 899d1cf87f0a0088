// The game executable, headless, against the real game server on a loopback port: a long
// autoplay run earns, buys and saves; the next run starts from the saved values; two hours
// later on the server's clock the idle earnings pay exactly the formula's amount; without a
// server the game reaches the shop within the requests' time-outs; and the balance a new
// player meets. The clock is simulated, so 600 s of game time take a few seconds.

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/bignum/BigInteger.h"
#include "core/data/GameData.h"
#include "core/economy/zuIdleEarning.h"
#include "platform/save/PlayerPrefs.h"
#include "server/ServerHarness.h"
#include "support/Process.h"

namespace {

const std::string kGame = std::string(IDLEMART_BINARY_DIR) + "/app/idlemart";

struct GameRun {
    int exitCode = -1;
    std::string output;
    nlohmann::json summary;  // the last JSON line
};

class GameRunTest : public ::testing::Test {
protected:
    // The game with this data folder and server, headless, for `seconds` of game time.
    GameRun Play(const std::vector<std::string>& serverArgs, double seconds,
                 std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {
            kGame,    "--headless", "--seconds",  std::to_string(seconds), "--summary",
            "--seed", "7",          "--data-dir", data.path().string()};
        args.insert(args.end(), serverArgs.begin(), serverArgs.end());
        args.insert(args.end(), extra.begin(), extra.end());
        GameRun run;
        const ProcessResult result = RunProcess(args);
        run.exitCode = result.exitCode;
        run.output = result.output;
        const auto start = run.output.rfind("\n{");
        const std::string line = run.output.substr(start == std::string::npos ? 0 : start + 1);
        run.summary = nlohmann::json::parse(line, nullptr, false);
        return run;
    }
    static std::vector<std::string> At(const webtest::ServerProcess& server) {
        return {"--set", "web.url_data=" + server.url("/endpoints.json"),
                "--set", "web.pinned_certificate=" + server.certFile.string(),
                "--set", "web.trust_anchor=" + server.certFile.string()};
    }
    static BigInteger Big(const nlohmann::json& value) {
        return BigInteger::Parse(value.get<std::string>());
    }
    // A value the save file holds now.
    std::string Saved(const std::string& key) {
        engine::PlayerPrefs::Open(data / "save.db");
        std::string value = engine::PlayerPrefs::GetString(key, "");
        engine::PlayerPrefs::Close();
        return value;
    }

    webtest::TempDir data;
};

TEST_F(GameRunTest, AnAutoplayRunEarnsBuysAndSavesAndTheNextRunStartsFromIt) {
    webtest::ServerProcess server;
    const GameRun first = Play(At(server), 600, {"--autoplay"});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_TRUE(first.summary.is_object()) << first.output;
    const auto& s1 = first.summary;
    std::printf("600 s autoplay: %s\n", s1.dump().c_str());
    EXPECT_GT(Big(s1["totalIncome"]), BigInteger(0));
    EXPECT_GT(Big(s1["incomePerMinute"]), BigInteger(0));
    EXPECT_GT(s1["purchases"].get<int>(), 10);
    EXPECT_GE(s1["hiredWorkers"].get<int>(), 2);
    EXPECT_GT(s1["sales"].get<int>(), 100);
    EXPECT_GT(s1["serverTime"].get<double>(), 6e10);
    EXPECT_EQ(s1["idleEarnings"], "0");  // the very first start has nothing to pay
    // Quitting saved what the run ended with.
    EXPECT_EQ(Saved("Player/gold"), s1["gold"]);
    EXPECT_EQ(Saved("Player/totalIncome"), s1["totalIncome"]);

    // Long enough for the start-up's requests on a busy machine; it only watches.
    const GameRun second = Play(At(server), 10);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const auto& s2 = second.summary;
    ASSERT_GE(s2["gameStartedAt"].get<double>(), 0) << second.output;
    EXPECT_EQ(s2["hiredWorkers"], s1["hiredWorkers"]);
    EXPECT_EQ(s2["incomePerMinute"], s1["incomePerMinute"]) << "the same levels";
    EXPECT_GE(Big(s2["gold"]), Big(s1["gold"]));
    EXPECT_GE(Big(s2["totalIncome"]), Big(s1["totalIncome"]));
}

TEST_F(GameRunTest, TwoHoursLaterOnTheServersClockTheIdleEarningsPayTheFormulasAmount) {
    GameRun first;
    {
        webtest::ServerProcess now;
        first = Play(At(now), 600, {"--autoplay"});
    }
    ASSERT_EQ(first.exitCode, 0) << first.output;
    webtest::ServerProcess later({"--clock-offset", "7200"});
    const GameRun second = Play(At(later), 15, {"--autoplay", "--log"});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const auto& s2 = second.summary;
    ASSERT_TRUE(s2.is_object()) << second.output;

    const std::int64_t away = s2["awaySeconds"].get<std::int64_t>();
    // The first run's 600 s went by on the simulated clock in a few seconds of wall time, and
    // its exit time was taken on that clock: it lies up to 600 s after the server's real now.
    EXPECT_GE(away, 7200 - 600);
    EXPECT_LE(away, 7200 + 60);
    const zuGameData data =
        zuGameDataLoader::LoadFromDirectory(std::string(IDLEMART_SOURCE_DIR) + "/assets");
    const BigInteger expected =
        zuIdleEarning::Compute(
            Big(first.summary["incomePerMinute"]), away,
            {data.idle.maxRate, data.idle.minRate, data.idle.powerFactor, data.idle.maxIdleTime})
            .amount;
    ASSERT_GT(expected, BigInteger(0));
    EXPECT_EQ(Big(s2["idleEarnings"]), expected);
    // The dialog opened over the game screen and was closed once.
    const std::string& log = second.output;
    const auto entered = log.find("zuUiIdleEarning : Enter()");
    ASSERT_NE(entered, std::string::npos) << log;
    EXPECT_LT(log.find("zuUiGame : Enter()"), entered);
    EXPECT_EQ(log.find("zuUiIdleEarning : Enter()", entered + 1), std::string::npos);
}

TEST_F(GameRunTest, WithoutAnAnsweringServerTheShopOpensWithinTheTimeOutsAndPlays) {
    webtest::SilentListener silent;
    const std::string port = std::to_string(silent.port());
    const GameRun run = Play({"--set", "web.url_data=https://127.0.0.1:" + port + "/endpoints.json",
                              "--set", "web.port=" + port, "--set", "web.timeout=1"},
                             20);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto& s = run.summary;
    ASSERT_TRUE(s.is_object()) << run.output;
    EXPECT_GT(s["gameStartedAt"].get<double>(), 0);
    EXPECT_LE(s["gameStartedAt"].get<double>(), 1 + 1 + 1.0);
    EXPECT_EQ(s["serverTime"].get<double>(), -1);
    EXPECT_EQ(s["idleEarnings"], "0");
    EXPECT_GT(s["sales"].get<int>(), 0) << "the shop sells without the server";

    // Nothing listening at all: refused at once.
    const GameRun refused = Play(
        {"--set", "web.url_data=https://127.0.0.1:9/endpoints.json", "--set", "web.port=9"}, 5);
    ASSERT_EQ(refused.exitCode, 0) << refused.output;
    EXPECT_LE(refused.summary["gameStartedAt"].get<double>(), 2.0);
}

TEST_F(GameRunTest, AScriptedTapperBuysWithinAMinuteAndHiresTheSecondWorkerWithinTenMinutes) {
    webtest::ServerProcess server;
    const GameRun run = Play(At(server), 700, {"--autoplay"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto& s = run.summary;
    const double firstPurchase = s["firstPurchaseAt"].get<double>();
    const double secondWorker = s["secondWorkerAt"].get<double>();
    std::printf("balance: first purchase at %.1f s, second worker at %.1f s of play\n",
                firstPurchase, secondWorker);
    EXPECT_GE(firstPurchase, 0);
    EXPECT_LE(firstPurchase, 60);
    EXPECT_GE(secondWorker, 120) << "not at once";
    EXPECT_LE(secondWorker, 660) << "about ten minutes";
}

// The balance run is the headless game with a recorder: 600 s of it (1/6 h) end where a
// headless greedy run of 600 s ends, with the same seed and no server (both start at once).
TEST(GameSimulation, TenMinutesEndWithTheGoldAndIncomeOfTheSameHeadlessRun) {
    webtest::TempDir dir;
    const std::vector<std::string> offline = {"--set",
                                              "web.url_data=https://127.0.0.1:9/endpoints.json",
                                              "--set", "web.port=9", "--seed", "11"};
    std::vector<std::string> headless = {kGame,        "--headless", "--seconds", "600",
                                         "--autoplay", "greedy",     "--summary", "--data-dir",
                                         (dir / "headless").string()};
    headless.insert(headless.end(), offline.begin(), offline.end());
    const ProcessResult plain = RunProcess(headless);
    ASSERT_EQ(plain.exitCode, 0) << plain.output;
    const auto line = plain.output.rfind("\n{");
    const nlohmann::json summary = nlohmann::json::parse(
        plain.output.substr(line == std::string::npos ? 0 : line + 1), nullptr, false);
    ASSERT_TRUE(summary.is_object()) << plain.output;

    // 1/6 hour as HOURS, to the precision of a double; a scratch save of its own.
    std::vector<std::string> simulate = {kGame, "--simulate", "0.16666666666666666", "--autoplay",
                                         "greedy", "--out", (dir / "out").string()};
    simulate.insert(simulate.end(), offline.begin(), offline.end());
    const ProcessResult run = RunProcess(simulate);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string csv = webtest::ReadFile(dir / "out" / "simulation.csv");
    ASSERT_TRUE(csv.starts_with("time,gold,totalIncome,incomePerMinute,bought,level,cost\n"));
    const auto lastStart = csv.rfind('\n', csv.size() - 2) + 1;
    std::vector<std::string> last;
    std::stringstream fields(csv.substr(lastStart, csv.size() - 1 - lastStart));
    for (std::string field; std::getline(fields, field, ',');)
        last.push_back(field);
    ASSERT_GE(last.size(), 4u) << csv.substr(lastStart);
    EXPECT_EQ(last[0], "600.000");
    EXPECT_EQ(last[1], summary["gold"]);
    EXPECT_EQ(last[2], summary["totalIncome"]);
    EXPECT_EQ(last[3], summary["incomePerMinute"]);
    EXPECT_GT(BigInteger::Parse(summary["totalIncome"].get<std::string>()), BigInteger(100000))
        << "it played";

    // Its purchases are the CSV's purchase rows, and it drew the chart.
    std::size_t purchases = 0;
    std::stringstream lines(csv);
    for (std::string row; std::getline(lines, row);)
        if (!row.ends_with(",,,")) ++purchases;
    --purchases;  // the heading
    EXPECT_EQ(purchases, summary["purchases"].get<std::size_t>());
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "simulation.png"));
}

TEST(GameSimulation, CommandLineMistakesAreClearErrors) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--headless", "--autoplay", "best", "--seconds", "1"}, "unknown autoplay strategy 'best'"},
        {{"--simulate", "1"}, "--simulate needs --out"},
        {{"--simulate", "-1", "--out", "x"}, "--simulate"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {kGame};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProcessResult run = RunProcess(args);
        EXPECT_NE(run.exitCode, 0) << c.message;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

}  // namespace

namespace {

TEST(GameStart, BadDataIsRefusedWithItsFileLineAndFieldAndExitCode2) {
    webtest::TempDir dir;
    const auto assets = dir / "assets";
    std::filesystem::copy(std::string(IDLEMART_SOURCE_DIR) + "/assets", assets,
                          std::filesystem::copy_options::recursive);
    std::string items = webtest::ReadFile(assets / "Data/mart_items.csv");
    const auto row = items.find("\nsellPrice,");
    ASSERT_NE(row, std::string::npos);
    // The first item's maxLevel (the ninth field) becomes 0.
    std::size_t at = row + 1;
    for (int comma = 0; comma < 8; ++comma)
        at = items.find(',', at) + 1;
    items.replace(at, items.find(',', at) - at, "0");
    webtest::WriteFile(assets / "Data/mart_items.csv", items);

    const ProcessResult run =
        RunProcess({kGame, "--headless", "--seconds", "1", "--data-dir", (dir / "data").string(),
                    "--set", "assets.dir=" + assets.string()});
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("Data/mart_items.csv line "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("field 'maxLevel'"), std::string::npos) << run.output;

    const ProcessResult windowed = RunProcess({kGame, "--autoplay"});
    EXPECT_EQ(windowed.exitCode, 2);
    EXPECT_NE(windowed.output.find("need --headless"), std::string::npos) << windowed.output;
}

}  // namespace
