// The game executable, headless, over data files found damaged at start: each is kept aside
// with its bytes, the player is told in one line, and the game reaches the shop with what
// that file held reset (a fresh player for the save, an empty record for a service's file)
// while the other files stay as they were. A data folder that cannot be written stops the
// start with a clear message and exit code 73, changing nothing.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/save/PlayerPrefs.h"
#include "server/ServerHarness.h"
#include "support/Process.h"

namespace {

namespace fs = std::filesystem;

const std::string kGame = std::string(IDLEMART_BINARY_DIR) + "/app/idlemart";
// Far beyond what a few seconds of play earn, so a kept save and a fresh one tell apart.
const std::string kRichGold = "900000000000000000";

struct GameRun {
    int exitCode = -1;
    std::string output;
    nlohmann::json summary;
};

GameRun Play(const fs::path& data) {
    // No game server: a closed port refuses at once.
    const ProcessResult result = RunProcess(
        {kGame, "--headless", "--seconds", "4", "--summary", "--seed", "7", "--data-dir",
         data.string(), "--set", "web.url_data=https://127.0.0.1:1/endpoints.json", "--set",
         "web.port=1", "--set", "web.timeout=1"});
    GameRun run{result.exitCode, result.output, {}};
    const auto start = run.output.rfind("\n{");
    run.summary = nlohmann::json::parse(
        run.output.substr(start == std::string::npos ? 0 : start + 1), nullptr, false);
    return run;
}

// A player well into the game, with bulk enough that half the file misses real pages.
void WriteRichSave(const fs::path& file) {
    engine::PlayerPrefs::Open(file);
    engine::PlayerPrefs::BeginBatch();
    engine::PlayerPrefs::SetString("Player/gold", kRichGold);
    for (int i = 0; i < 600; ++i)
        engine::PlayerPrefs::SetString("Test/bulk/" + std::to_string(i), std::string(100, 'b'));
    engine::PlayerPrefs::CommitBatch();
    engine::PlayerPrefs::Close();
}

std::vector<fs::path> KeptAside(const fs::path& folder, const std::string& name) {
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string file = entry.path().filename().string();
        if (file.starts_with(name + ".corrupt-") && !file.ends_with("-wal") &&
            !file.ends_with("-shm"))
            kept.push_back(entry.path());
    }
    return kept;
}

struct DamageCase {
    const char* name;
    const char* file;
    std::string (*damage)(const std::string& good);
    bool saveReset;   // the player starts fresh
    bool told;        // a damaged-file line and a file kept aside
};

const std::string kTransactions =
    R"([{"transactionId":"GPA.1","state":0,"productId":"promotion_type0","error":""}])";
const std::string kNotifications =
    R"({"pending":[{"id":0,"title":"Idle Mart","body":"b","due":1}],"delivered":[]})";

std::string CutInHalf(const std::string& good) {
    return good.substr(0, good.size() / 2);
}
std::string Emptied(const std::string&) {
    return {};
}
std::string Garbage(const std::string& good) {
    std::string bytes(good.size(), '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 37 + 11);
    return bytes;
}

class DamagedDataTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedDataTest, IsKeptAsideToldAndTheShopOpensWithThatFileReset) {
    const DamageCase& c = GetParam();
    webtest::TempDir data;
    WriteRichSave(data / "save.db");
    webtest::WriteFile(data / "store_transactions.json", kTransactions);
    webtest::WriteFile(data / "notifications.json", kNotifications);
    const std::string bytes = c.damage(webtest::ReadFile(data / c.file));
    webtest::WriteFile(data / c.file, bytes);
    if (std::string(c.file) == "save.db") {
        fs::remove(data / "save.db-wal");
        fs::remove(data / "save.db-shm");
    }

    const GameRun run = Play(data.path());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(run.summary.is_object()) << run.output;
    EXPECT_GE(run.summary["gameStartedAt"].get<double>(), 0) << "the shop opened";

    const std::string gold = run.summary["gold"].get<std::string>();
    if (c.saveReset) {
        EXPECT_LT(gold.size(), kRichGold.size()) << "a fresh player, not " << gold;
        EXPECT_EQ(run.summary["hiredWorkers"], 1);
    } else {
        EXPECT_GE(gold.size(), kRichGold.size()) << "the save was kept: " << gold;
    }

    const std::vector<fs::path> kept = KeptAside(data.path(), c.file);
    if (!c.told) {
        EXPECT_TRUE(kept.empty());
        EXPECT_EQ(run.output.find("was damaged"), std::string::npos) << run.output;
        return;
    }
    ASSERT_EQ(kept.size(), 1u) << run.output;
    EXPECT_EQ(webtest::ReadFile(kept[0]), bytes) << "the original bytes";
    const std::string line = "was damaged; it was kept as \"" + kept[0].string() + "\"";
    EXPECT_NE(run.output.find("\nidlemart: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(line), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedDataTest,
    ::testing::Values(DamageCase{"SaveCutInHalf", "save.db", CutInHalf, true, true},
                      DamageCase{"SaveGarbage", "save.db", Garbage, true, true},
                      // An empty store holds nothing to keep: it starts as a new one.
                      DamageCase{"SaveEmptied", "save.db", Emptied, true, false},
                      DamageCase{"TransactionsCutInHalf", "store_transactions.json", CutInHalf,
                                 false, true},
                      DamageCase{"TransactionsEmptied", "store_transactions.json", Emptied,
                                 false, true},
                      DamageCase{"NotificationsCutInHalf", "notifications.json", CutInHalf,
                                 false, true},
                      DamageCase{"NotificationsEmptied", "notifications.json", Emptied, false,
                                 true}),
    [](const auto& info) { return std::string(info.param.name); });

// A file where the data folder should be, and a folder where the save file should be.
TEST(UnwritableData, StopsTheStartWithAClearMessageAndCode73AndChangesNothing) {
    webtest::TempDir scratch;
    const fs::path notAFolder = scratch / "data";
    webtest::WriteFile(notAFolder, "a file, not a folder");
    const GameRun blocked = Play(notAFolder);
    EXPECT_EQ(blocked.exitCode, 73) << blocked.output;
    EXPECT_NE(blocked.output.find("idlemart: the save data cannot be written"), std::string::npos)
        << blocked.output;
    EXPECT_EQ(webtest::ReadFile(notAFolder), "a file, not a folder");

    const fs::path data = scratch / "data2";
    fs::create_directories(data / "save.db");
    webtest::WriteFile(data / "save.db" / "inside", "kept");
    const GameRun refused = Play(data);
    EXPECT_EQ(refused.exitCode, 73) << refused.output;
    EXPECT_NE(refused.output.find("cannot be written"), std::string::npos) << refused.output;
    EXPECT_EQ(webtest::ReadFile(data / "save.db" / "inside"), "kept");
}

}  // namespace
