// The save generation and the trace lines of the kill tests, on a running game controller.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/economy/zuSaveLedger.h"
#include "platform/app/Settings.h"
#include "platform/loop/Engine.h"
#include "platform/save/PlayerPrefs.h"
#include "tests/core/economy/GameFixture.h"

using engine::PlayerPrefs;

namespace {

// Picks the lines that begin with "save-snapshot " and parses what follows as JSON; other trace
// lines, such as save-trace, are skipped. 14 is the length of that prefix with its space. Text
// that is not JSON makes parse throw, which fails the calling test.
std::vector<nlohmann::json> Snapshots(const std::string& output) {
    std::vector<nlohmann::json> snapshots;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("save-snapshot ", 0) == 0)
            snapshots.push_back(nlohmann::json::parse(line.substr(14)));
    return snapshots;
}

// Turns the trace setting on before the ledger is installed and removes it after the ledger is
// uninstalled, so the setting holds for as long as the ledger is in place. The game of the base
// fixture is set up first and torn down last.
class SaveLedgerTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::Settings::Set("save.trace", "true");
        zuSaveLedger::Install();
    }
    void TearDown() override {
        zuSaveLedger::Uninstall();
        engine::Settings::Remove("save.trace");
        GameTest::TearDown();
    }
};

TEST_F(SaveLedgerTest, EverySaveIsNumberedOneAboveTheLastCommittedAndPrintedBeforeItsCommit) {
    SetGold(1000);
    ::testing::internal::CaptureStdout();
    game->Save();
    // The gradual save starts with 1000 gold. The purchase one second later falls inside its run,
    // so this save and the last one must show different gold.
    game->StartCoroutine(game->SaveRoutine());
    engine::Engine::RunFor(1.0);
    ASSERT_TRUE(mart->TryBuy(0));
    engine::Engine::RunFor(20.0);  // the gradual save commits the gold of its start
    game->Save();
    const std::string output = ::testing::internal::GetCapturedStdout();

    const auto snapshots = Snapshots(output);
    ASSERT_EQ(snapshots.size(), 3u) << output;
    const std::vector<std::string> kinds = {"immediate", "gradual", "immediate"};
    for (std::size_t i = 0; i < snapshots.size(); ++i) {
        // The first save gets 1 and each later one a number more. The number stands both at the
        // top of the line and among the saved values, and the two must agree.
        EXPECT_EQ(snapshots[i]["generation"], i + 1);
        EXPECT_EQ(snapshots[i]["kind"], kinds[i]);
        EXPECT_EQ(snapshots[i]["values"]["Save/generation"]["value"], i + 1);
    }
    EXPECT_EQ(snapshots[1]["values"]["Player/gold"],
              (nlohmann::json{{"type", "text"}, {"value", "1000"}}));
    // The purchase cost 10, so 1000 became 990. Only the save made after the gradual one carries
    // it.
    EXPECT_EQ(snapshots[2]["values"]["Player/gold"]["value"], "990");
    EXPECT_EQ(snapshots[2]["values"]["Mart/testmart/0/level"],
              (nlohmann::json{{"type", "int16"}, {"value", 1}}));
    EXPECT_EQ(PlayerPrefs::GetInt32(zuSaveLedger::SAVE_KEY_GENERATION), 3);
    // Each snapshot is followed by its commit point; the gradual one was half-staged first.
    EXPECT_NE(output.find("save-trace gradual-staging\nsave-snapshot"), std::string::npos);
    EXPECT_NE(output.find("save-trace gradual-commit"), std::string::npos);
    // Both searches find the first match. The first commit line must begin one character after the
    // line break that ends the first snapshot, so nothing may be printed between them.
    EXPECT_EQ(output.find("save-trace immediate-commit"),
              output.find('\n', output.find("save-snapshot")) + 1);
}

TEST_F(SaveLedgerTest, AStoppedOrRolledBackSaveTakesNoNumber) {
    engine::Engine::RunFor(31.0);  // the auto-save is under way
    ASSERT_TRUE(game->isSaving());
    ::testing::internal::CaptureStdout();
    game->Save();  // stops the gradual one, which never commits
    // Gives the stopped save time to commit if it were still running; that would add a third
    // snapshot to the two expected below.
    engine::Engine::RunFor(20.0);
    {
        // The batch goes out of scope at the closing brace without being committed. Its write is
        // dropped, no snapshot is printed for it, and the next save still gets number 2.
        PlayerPrefs::Batch dropped("grant");
        PlayerPrefs::SetBool("Billing/granted/x", true);
    }
    game->Save();
    const auto snapshots = Snapshots(::testing::internal::GetCapturedStdout());
    ASSERT_EQ(snapshots.size(), 2u);
    EXPECT_EQ(snapshots[0]["generation"], 1);
    EXPECT_EQ(snapshots[1]["generation"], 2);
    EXPECT_FALSE(PlayerPrefs::HasKey("Billing/granted/x"));
}

// What the store holds under the key decides the next number; a broken value never blocks a save.
TEST(SaveLedgerGeneration, TheNextNumberFollowsTheStoredOneAndRepairsABrokenOne) {
    // A const integer with a constant initialiser can be read in a lambda without a capture. The
    // lambdas below must stay free of captures to convert to the plain function pointer in Case.
    const std::int32_t top = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* name;
        void (*store)(engine::SaveStore&);
        std::int32_t next;
    };
    // A missing, negative or text value restarts the count at 1. The largest 32-bit value stays as
    // it is, since adding one would overflow.
    const Case cases[] = {
        {"missing", [](engine::SaveStore&) {}, 1},
        {"5", [](engine::SaveStore& s) { s.SetInt32("Save/generation", 5); }, 6},
        {"negative", [](engine::SaveStore& s) { s.SetInt32("Save/generation", -4); }, 1},
        {"text", [](engine::SaveStore& s) { s.SetString("Save/generation", "7"); }, 1},
        {"top", [](engine::SaveStore& s) { s.SetInt32("Save/generation", top); }, top},
    };
    for (const Case& c : cases) {
        // A new store for each case keeps the number written by one case from deciding the next.
        auto store = engine::SaveStore::OpenInMemory();
        c.store(*store);
        // Asking must not store anything: if this call wrote 6 in the case "5", the hook below
        // would arrive at 7 and the second check would fail.
        EXPECT_EQ(zuSaveLedger::NextGeneration(*store), c.next) << c.name;
        // Inside a save batch the hook writes it, replacing a value of another type.
        store->SetCommitHook([](engine::SaveStore& s, std::string_view,
                                std::span<const engine::SaveWrite>) {
            s.SetInt32(zuSaveLedger::SAVE_KEY_GENERATION, zuSaveLedger::NextGeneration(s));
        });
        // Nothing is staged in the batch itself, so the number read back comes from the hook or,
        // in the case "top", equals what was there before.
        store->BeginBatch("gradual");
        store->CommitBatch();
        EXPECT_EQ(store->GetInt32("Save/generation"), c.next) << c.name;
    }
}

TEST(SaveLedgerGeneration, SnapshotValuesKeepTheirTypeAndExactValue) {
    const std::vector<engine::SaveWrite> writes = {
        {"a", engine::SaveValue(0.1f)},
        {"b", engine::SaveValue(std::numeric_limits<double>::quiet_NaN())},
        {"c", engine::SaveValue(true)},
        {"d", std::nullopt},
        {"a", engine::SaveValue(std::int16_t{-3})},
        {"e", engine::SaveValue(std::string("만 \"q\""))},
    };
    // None of the writes holds the generation. SnapshotJson adds that value itself from its first
    // argument, as the check for 4 below shows.
    const auto line = nlohmann::json::parse(zuSaveLedger::SnapshotJson(4, "grant", writes));
    EXPECT_EQ(line["generation"], 4);
    EXPECT_EQ(line["kind"], "grant");
    const auto& v = line["values"];
    EXPECT_EQ(v["a"], (nlohmann::json{{"type", "int16"}, {"value", -3}})) << "the later write";
    // JSON has no NaN, so the value becomes null and the line still parses.
    EXPECT_TRUE(v["b"]["value"].is_null());
    EXPECT_EQ(v["c"]["value"], true);
    EXPECT_EQ(v["d"]["type"], "deleted");
    EXPECT_EQ(v["e"]["value"], "만 \"q\"");
    EXPECT_EQ(v["Save/generation"]["value"], 4);
    const auto floats = nlohmann::json::parse(
        zuSaveLedger::SnapshotJson(1, "x", std::vector<engine::SaveWrite>{{"f", 0.1f}}));
    // 0.1f widened to 64 bits is 0.10000000149011612, not 0.1. The printed number needs enough
    // digits to read back as exactly that value.
    EXPECT_EQ(floats["values"]["f"]["value"].get<double>(), static_cast<double>(0.1f));
}

}  // namespace
