// The headless game killed with SIGKILL again and again on one data folder: at random moments
// and at chosen trace points (half-way through a gradual save's staging, just before a gradual,
// an immediate or a grant's commit, after a grant was saved but before its transaction was
// finished, and after it was finished). Before each restart the store must open and hold
// exactly the last or the next-to-last snapshot the game printed (never a mix), the restarted
// game must number its first save one above it, and the purchased jars must match the granted
// orders. A last, unkilled run restores what was left: every paid order is then granted
// exactly once and none stays unfinished.
//
// IDLEMART_KILLS sets the number of kills (24 by default; scripts/killtest runs more).

#include <signal.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/save/SaveStore.h"
#include "server/ServerHarness.h"
#include "support/Process.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

const std::string kGame = std::string(IDLEMART_BINARY_DIR) + "/app/idlemart";
// The product the autoplay buys: 10 purple and 10 gold jars.
constexpr const char* kProduct = "consumable_category3_type1";
constexpr int kJarsPerGrant = 10;
// Written outside the save batches (the hub's pause and exit times, the notification switch).
const std::set<std::string> kOutsideKeys = {"Idle/time", "Idle/pauseTime", "Config/notification"};
constexpr std::string_view kGrantedPrefix = "Billing/granted/";

// The game's standard error is not looked at; its standard output carries the snapshots.
const ChildOptions kGameOutput = [] {
    ChildOptions options;
    options.errors = ChildErrors::Discarded;
    return options;
}();

// Every row of the store as the snapshot lines type it: key -> {"type", "value"}.
std::map<std::string, json> ReadRows(const std::filesystem::path& file) {
    std::map<std::string, json> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + file.string());
    }
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &select, nullptr);
    while (select && sqlite3_step(select) == SQLITE_ROW) {
        const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        const auto type = static_cast<engine::SaveValueType>(sqlite3_column_int(select, 1));
        json value;
        switch (type) {
            case engine::SaveValueType::Text:
                value = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
                break;
            case engine::SaveValueType::Bool:
                value = sqlite3_column_int(select, 2) != 0;
                break;
            case engine::SaveValueType::Int16:
            case engine::SaveValueType::Int32:
                value = sqlite3_column_int64(select, 2);
                break;
            default:
                if (sqlite3_column_type(select, 2) != SQLITE_NULL)
                    value = sqlite3_column_double(select, 2);
                break;
        }
        rows[key] = {{"type", engine::SaveValueTypeName(type)}, {"value", value}};
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return rows;
}

// The store as the committed snapshots make it: later ones win, deleted keys go.
void Apply(std::map<std::string, json>& state, const json& snapshot) {
    for (const auto& [key, typed] : snapshot["values"].items()) {
        if (typed["type"] == "deleted")
            state.erase(key);
        else
            state[key] = typed;
    }
}

std::string Diff(const std::map<std::string, json>& want, const std::map<std::string, json>& got) {
    std::string text;
    for (const auto& [key, value] : want) {
        const auto it = got.find(key);
        if (it == got.end())
            text += "  missing " + key + "\n";
        else if (it->second != value)
            text += "  " + key + ": want " + value.dump() + ", got " + it->second.dump() + "\n";
    }
    for (const auto& [key, value] : got)
        if (!want.contains(key)) text += "  extra " + key + " = " + value.dump() + "\n";
    return text;
}

std::int64_t Int(const std::map<std::string, json>& rows, const std::string& key) {
    const auto it = rows.find(key);
    return it == rows.end() ? 0 : it->second["value"].get<std::int64_t>();
}

// One way to end a run: at a random moment, or right after a trace point was printed (the
// game holds there, so the kill lands exactly at it). Each with the autoplay's pace that
// reaches it.
struct KillPlan {
    std::string holdAt;  // empty: a random moment
    double storeEvery;
    double pauseEvery;
};

const std::vector<KillPlan> kPlans = {
    {"", 11, 17},
    {"gradual-staging", 0, 0},
    {"gradual-commit", 0, 0},
    {"", 3, 0},
    {"immediate-commit", 0, 5},
    {"grant-applied", 3, 0},
    {"grant-commit", 3, 0},
    {"", 0, 7},
    {"grant-saved", 3, 0},
    {"grant-finished", 3, 0},
};

class SaveKillSerial : public ::testing::Test {
protected:
    std::vector<std::string> Args(const KillPlan& plan, double seconds, int seed) const {
        std::vector<std::string> args = {
            kGame,
            "--headless",
            "--autoplay",
            "--seconds",
            std::to_string(seconds),
            "--seed",
            std::to_string(seed),
            "--data-dir",
            data.path().string(),
            "--set",
            "save.trace=true",
            "--set",
            "web.url_data=" + server.url("/endpoints.json"),
            "--set",
            "web.pinned_certificate=" + server.certFile.string(),
            "--set",
            "web.trust_anchor=" + server.certFile.string(),
            "--set",
            "store.token_secret_file=" + server.secretFile.string(),
            "--set",
            std::string("autoplay.store_product=") + kProduct,
            "--set",
            "autoplay.store_every=" + std::to_string(plan.storeEvery),
            "--set",
            "autoplay.pause_every=" + std::to_string(plan.pauseEvery),
        };
        if (!plan.holdAt.empty()) {
            args.insert(args.end(), {"--set", "save.trace_hold=" + plan.holdAt});
        }
        return args;
    }

    // Reads the lines of a run: snapshots in order, paid orders.
    void Take(const std::vector<std::string>& lines, std::vector<json>& snapshots) {
        for (const std::string& line : lines) {
            if (line.rfind("save-snapshot ", 0) == 0) {
                json snapshot = json::parse(line.substr(14), nullptr, false);
                ASSERT_TRUE(snapshot.is_object()) << line;
                snapshots.push_back(std::move(snapshot));
            } else if (line.rfind("save-trace purchased ", 0) == 0) {
                paid.insert(line.substr(21));
            }
        }
    }

    // The unfinished transactions' order ids; every one of them was paid.
    std::set<std::string> Unfinished() {
        std::set<std::string> ids;
        const auto file = data / "store_transactions.json";
        if (!std::filesystem::exists(file)) return ids;
        const json list = json::parse(webtest::ReadFile(file), nullptr, false);
        EXPECT_TRUE(list.is_array()) << webtest::ReadFile(file);
        if (!list.is_array()) return ids;
        for (const json& t : list) {
            const std::string id = t.value("orderId", t.value("transactionId", ""));
            ids.insert(id);
            paid.insert(id);
        }
        return ids;
    }

    // After a kill: the store is the last or the next-to-last snapshot; advances `committed`.
    // The generation the store holds.
    std::int64_t CheckStore(const std::vector<json>& snapshots, const std::string& what) {
        // Opens as the next start would: usable, nothing moved aside.
        EXPECT_NO_THROW(engine::SaveStore::Open(data / "save.db")) << what;
        for (const auto& entry : std::filesystem::directory_iterator(data.path()))
            EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
                << what << ": " << entry.path();

        std::map<std::string, json> rows = ReadRows(data / "save.db");
        for (const auto& key : kOutsideKeys)
            rows.erase(key);
        const std::int64_t generation = Int(rows, "Save/generation");

        // Every snapshot but the last of the run was followed by another save, so it committed.
        std::map<std::string, json> before = committed;
        for (std::size_t i = 0; i + 1 < snapshots.size(); ++i)
            Apply(before, snapshots[i]);
        std::map<std::string, json> withLast = before;
        if (!snapshots.empty()) Apply(withLast, snapshots.back());

        const std::int64_t lastGeneration =
            snapshots.empty() ? committedGeneration : snapshots.back()["generation"].get<int64_t>();
        const std::int64_t previousGeneration =
            snapshots.size() >= 2 ? snapshots[snapshots.size() - 2]["generation"].get<int64_t>()
                                  : committedGeneration;
        if (generation == lastGeneration) {
            EXPECT_EQ(rows, withLast) << what << ": the last snapshot, differences:\n"
                                      << Diff(withLast, rows);
            committed = std::move(withLast);
            if (!snapshots.empty()) ++lastCommitted;
        } else {
            EXPECT_EQ(generation, previousGeneration)
                << what << ": neither the last nor the next-to-last snapshot";
            EXPECT_EQ(generation + 1, lastGeneration) << what;
            EXPECT_EQ(rows, before) << what << ": the next-to-last snapshot, differences:\n"
                                    << Diff(before, rows);
            committed = std::move(before);
            ++nextToLast;
        }
        committedGeneration = generation;
        CheckGrants(rows, what);
        return generation;
    }

    // The purchased jars are those of the granted orders, each counted once.
    void CheckGrants(const std::map<std::string, json>& rows, const std::string& what) {
        std::int64_t granted = 0;
        for (const auto& [key, value] : rows) {
            if (key.rfind(kGrantedPrefix, 0) != 0) continue;
            ++granted;
            EXPECT_TRUE(paid.contains(key.substr(kGrantedPrefix.size())))
                << what << ": granted but never paid: " << key;
        }
        EXPECT_EQ(Int(rows, "Player/purpleJar/purchasedAmount"), granted * kJarsPerGrant) << what;
        EXPECT_EQ(Int(rows, "Player/goldJar/purchasedAmount"), granted * kJarsPerGrant) << what;
        grantedNow = granted;
    }

    webtest::ServerProcess server;
    webtest::TempDir data;
    std::map<std::string, json> committed;
    std::int64_t committedGeneration = 0;
    std::set<std::string> paid;
    std::int64_t grantedNow = 0;
    int lastCommitted = 0, nextToLast = 0;
};

TEST_F(SaveKillSerial, EachKillLeavesTheLastOrNextToLastSnapshotAndEachPurchaseIsGrantedOnce) {
    const char* fromEnv = std::getenv("IDLEMART_KILLS");
    const int kills = fromEnv && std::atoi(fromEnv) > 0 ? std::atoi(fromEnv) : 24;
    const unsigned seed = 20240601u;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> randomDelayMs(50, 1500);
    std::map<std::string, int> reached, tried;
    int survived = 0;
    std::int64_t expectFirstGeneration = 1;

    for (int k = 0; k < kills; ++k) {
        const KillPlan& plan = kPlans[static_cast<std::size_t>(k) % kPlans.size()];
        const std::string what = "kill " + std::to_string(k + 1) + " (" +
                                 (plan.holdAt.empty() ? "random" : plan.holdAt) + ")";
        ++tried[plan.holdAt];
        ChildProcess game(Args(plan, 1e6, k + 1), kGameOutput);
        std::vector<std::string> lines;
        const auto start = Clock::now();
        const auto deadline = plan.holdAt.empty()
                                  ? start + std::chrono::milliseconds(randomDelayMs(random))
                                  : start + std::chrono::seconds(30);
        const std::string mark = "save-trace " + plan.holdAt;
        while (auto line = game.ReadLine(deadline)) {
            lines.push_back(*line);
            if (!plan.holdAt.empty() &&
                (*line == mark || line->rfind(mark + " ", 0) == 0)) {
                ++reached[plan.holdAt];
                break;
            }
        }
        game.Stop(SIGKILL);  // and what it printed before it died
        for (std::string& line : game.TakeLines())
            lines.push_back(std::move(line));

        std::vector<json> snapshots;
        Take(lines, snapshots);
        if (HasFatalFailure()) return;
        if (!snapshots.empty()) {
            EXPECT_EQ(snapshots.front()["generation"].get<std::int64_t>(), expectFirstGeneration)
                << what << ": the restarted game numbers its first save after the stored one";
        }
        Unfinished();
        expectFirstGeneration = CheckStore(snapshots, what) + 1;
        if (HasFailure()) break;  // the rest would only repeat the first fault
        ++survived;
    }

    // An unkilled run: the restore grants what was left unfinished, once.
    const KillPlan calm{"", 0, 0};
    ChildProcess last(Args(calm, 60, 999), kGameOutput);
    ASSERT_EQ(*last.Wait(), 0);
    std::vector<json> snapshots;
    Take(last.TakeLines(), snapshots);
    ASSERT_FALSE(snapshots.empty());
    EXPECT_EQ(snapshots.front()["generation"].get<std::int64_t>(), expectFirstGeneration);
    const std::set<std::string> unfinished = Unfinished();
    EXPECT_TRUE(unfinished.empty()) << "left unfinished after the restore: " << unfinished.size();
    CheckStore(snapshots, "the last run");
    EXPECT_EQ(grantedNow, static_cast<std::int64_t>(paid.size()))
        << "every paid order granted exactly once";

    std::printf("kills: %d survived of %d tried (seed %u); store at the last snapshot %d times, "
                "at the next-to-last %d times\n",
                survived, kills, seed, lastCommitted, nextToLast);
    for (const auto& [point, count] : tried) {
        if (point.empty())
            std::printf("  %-16s %3d kills\n", "random", count);
        else
            std::printf("  %-16s %3d kills, %3d at the point\n", point.c_str(), count,
                        reached[point]);
    }
    std::printf("purchases: %zu paid, %lld granted once each, %zu unfinished at the end\n",
                paid.size(), static_cast<long long>(grantedNow), unfinished.size());
}

}  // namespace
