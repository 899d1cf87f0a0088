// Cost of the game's saves on a full shop, through the game's own code.
//
// Immediate: zuGame::Save(), the save of a pause or a quit: every key the game saves, collected
// from the running game and written in one transaction of the save store, after the shop has
// sold for a frame or two so the amounts have changed. The baseline,
// measured in the same run: the same rows (read back from the store after a save) written by
// one SQLite transaction straight through the C API, one prepared upsert, into a table of the
// same schema. Both on disk (write-ahead log, synchronous=FULL, as the save store runs) and
// both in memory. x_direct: the save's time over the baseline's.
//
// Gradual: the auto-save, which snapshots the values, stages one write every 0.3 s of real time
// and commits them all at its end, run by the headless frame loop. Each frame is timed and
// sorted by what the save did in it: nothing (the baseline), a staged step, the snapshot, the
// commit. Reported: the median step frame over the median frame without a save, and the commit
// frame's extra time against the 16.7 ms frame budget.
//
// The shop: a copy of the committed full-shop data folder (bench/data/full-shop).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/FullShop.h"
#include "core/economy/zuGame.h"
#include "platform/app/DataDirectory.h"
#include "platform/loop/Engine.h"
#include "platform/save/PlayerPrefs.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kFrameBudgetMs = 1000.0 / 60;

double NanosSince(Clock::time_point start) {
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// -- the running game ---------------------------------------------------------------------------

// The headless game on a scratch copy of the full shop, once for the whole program.
class Shop {
public:
    static Shop& Get() {
        static Shop shop;
        return shop;
    }
    const fs::path& folder() const { return _copy.path(); }
    zuGame& game() { return _session.game(); }

private:
    Shop()
        : _copy(fullshop::CommittedFolder(IDLEMART_SOURCE_DIR)), _session(_copy.path(), 7) {}
    fullshop::FolderCopy _copy;
    fullshop::Session _session;
};

// -- the direct transaction ---------------------------------------------------------------------

struct Row {
    std::string key;
    std::int64_t type = 0;
    int storage = SQLITE_NULL;
    std::int64_t integer = 0;
    double real = 0;
    std::string text;
};

void Check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// Every row a store file holds.
std::vector<Row> SavedRows(const fs::path& file) {
    sqlite3* db = nullptr;
    Check(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
    sqlite3_stmt* select = nullptr;
    Check(sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &select, nullptr), db,
          "select");
    std::vector<Row> rows;
    while (sqlite3_step(select) == SQLITE_ROW) {
        Row row;
        row.key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        row.type = sqlite3_column_int64(select, 1);
        row.storage = sqlite3_column_type(select, 2);
        if (row.storage == SQLITE_INTEGER) row.integer = sqlite3_column_int64(select, 2);
        if (row.storage == SQLITE_FLOAT) row.real = sqlite3_column_double(select, 2);
        if (row.storage == SQLITE_TEXT)
            row.text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(select);
    sqlite3_close_v2(db);
    return rows;
}

// The store's table and journal settings, and nothing of the store's code.
class DirectStore {
public:
    explicit DirectStore(const std::string& path) {
        Check(sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr),
              _db, "open");
        if (path != ":memory:") {
            Check(sqlite3_exec(_db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr), _db,
                  "wal");
            Check(sqlite3_exec(_db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr), _db,
                  "synchronous");
        }
        Check(sqlite3_exec(_db,
                           "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL,"
                           " type INTEGER NOT NULL, value ANY) STRICT, WITHOUT ROWID",
                           nullptr, nullptr, nullptr),
              _db, "create");
        Check(sqlite3_prepare_v2(_db,
                                 "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"
                                 " ON CONFLICT (key) DO UPDATE SET type = excluded.type,"
                                 " value = excluded.value",
                                 -1, &_upsert, nullptr),
              _db, "upsert");
        Check(sqlite3_prepare_v2(_db, "BEGIN IMMEDIATE", -1, &_begin, nullptr), _db, "begin");
        Check(sqlite3_prepare_v2(_db, "COMMIT", -1, &_commit, nullptr), _db, "commit");
    }
    ~DirectStore() {
        sqlite3_finalize(_upsert);
        sqlite3_finalize(_begin);
        sqlite3_finalize(_commit);
        sqlite3_close_v2(_db);
    }
    DirectStore(const DirectStore&) = delete;
    DirectStore& operator=(const DirectStore&) = delete;

    void Write(const std::vector<Row>& rows) {
        Run(_begin, "begin");
        for (const Row& row : rows) {
            sqlite3_bind_text(_upsert, 1, row.key.data(), static_cast<int>(row.key.size()),
                              SQLITE_STATIC);
            sqlite3_bind_int64(_upsert, 2, row.type);
            switch (row.storage) {
                case SQLITE_INTEGER:
                    sqlite3_bind_int64(_upsert, 3, row.integer);
                    break;
                case SQLITE_FLOAT:
                    sqlite3_bind_double(_upsert, 3, row.real);
                    break;
                case SQLITE_TEXT:
                    sqlite3_bind_text(_upsert, 3, row.text.data(),
                                      static_cast<int>(row.text.size()), SQLITE_STATIC);
                    break;
                default:
                    sqlite3_bind_null(_upsert, 3);
            }
            Run(_upsert, "upsert");
        }
        Run(_commit, "commit");
    }

private:
    void Run(sqlite3_stmt* statement, const char* what) {
        Check(sqlite3_step(statement), _db, what);
        sqlite3_reset(statement);
    }
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _begin = nullptr;
    sqlite3_stmt* _commit = nullptr;
};

enum class Where { Disk, Memory };

// The save store of the game where the benchmark wants it: the shop's file, or a store in
// memory (PlayerPrefs' own when no file is open).
void UseStore(Where where) {
    const fs::path file = engine::DataDirectory::SaveFile();
    if (where == Where::Disk && engine::PlayerPrefs::path() != file)
        engine::PlayerPrefs::Open(file);
    if (where == Where::Memory && engine::PlayerPrefs::isOpen()) engine::PlayerPrefs::Close();
}

// Exactly the rows that one save writes: a save into an empty store, read back.
std::vector<Row> RowsOfOneSave(Shop& shop) {
    const fs::path file = shop.folder() / "rows-of-one-save.db";
    engine::PlayerPrefs::Open(file);
    shop.game().Save();
    engine::PlayerPrefs::Close();
    return SavedRows(file);
}

void SellUntilTheGoldChanges(zuGame& game) {
    const std::string before = game.player()->status().gold.text();
    for (int frame = 0; frame < 600 && game.player()->status().gold.text() == before; ++frame)
        engine::Engine::RunFrame();
}

// The player's amounts as the game holds them now, into the rows of the direct transaction.
void TakeAmounts(zuGame& game, std::vector<Row>& rows) {
    const zuPlayerStatus& status = game.player()->status();
    for (Row& row : rows) {
        if (row.key == zuPlayer::SAVE_KEY_GOLD) row.text = status.gold.text();
        if (row.key == zuPlayer::SAVE_KEY_BEFORE_GOLD) row.text = status.beforeGold.text();
        if (row.key == zuPlayer::SAVE_KEY_TOTAL_INCOME) row.text = status.totalIncome.text();
    }
}

// -- immediate save -----------------------------------------------------------------------------

void BM_ImmediateSave(benchmark::State& state) {
    const Where where = static_cast<Where>(state.range(0));
    Shop& shop = Shop::Get();
    std::vector<Row> rows = RowsOfOneSave(shop);
    UseStore(where);

    const std::string directPath =
        where == Where::Disk ? (shop.folder() / "direct.db").string() : ":memory:";
    DirectStore direct(directPath);
    direct.Write(rows);
    shop.game().Save();

    // Each round, the shop first sells until the gold has changed, as it has between two real
    // saves: a save of unchanged values writes no page and syncs nothing, in either. The
    // direct rows take the same new amounts. The two alternate, so a slower stretch of the disk
    // falls on both alike.
    double gameNanos = 0, directNanos = 0;
    long long rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SellUntilTheGoldChanges(shop.game());
        TakeAmounts(shop.game(), rows);
        auto start = Clock::now();
        direct.Write(rows);
        directNanos += NanosSince(start);
        state.ResumeTiming();
        start = Clock::now();
        shop.game().Save();
        gameNanos += NanosSince(start);
        ++rounds;
    }
    state.counters["rows"] = static_cast<double>(rows.size());
    state.counters["save_us"] = gameNanos / rounds / 1e3;
    state.counters["direct_us"] = directNanos / rounds / 1e3;
    state.counters["x_direct"] = gameNanos / directNanos;
    state.SetLabel(where == Where::Disk ? "disk, WAL, synchronous=FULL" : "memory");
}
BENCHMARK(BM_ImmediateSave)
    ->ArgName("memory")
    ->Arg(static_cast<int>(Where::Disk))
    ->Arg(static_cast<int>(Where::Memory))
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

// -- gradual save -------------------------------------------------------------------------------

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_GradualSave(benchmark::State& state) {
    const Where where = static_cast<Where>(state.range(0));
    Shop& shop = Shop::Get();
    UseStore(where);
    std::vector<double> idle, steps, snapshots, commits;
    for (auto _ : state) {
        // Three auto-saves, from frames before the first to frames after the last.
        int saves = 0;
        bool before = shop.game().isSaving();
        for (int frame = 0; frame < 60 * 600 && saves < 3; ++frame) {
            const auto start = Clock::now();
            engine::Engine::RunFrame();
            const double ns = NanosSince(start);
            const bool after = shop.game().isSaving();
            if (!before && !after) idle.push_back(ns);
            if (before && after) steps.push_back(ns);
            if (!before && after) snapshots.push_back(ns);
            if (before && !after) {
                commits.push_back(ns);
                ++saves;
            }
            before = after;
        }
    }
    const double idleMs = Median(idle) / 1e6;
    const double stepMs = Median(steps) / 1e6;
    const double commitMs = Median(commits) / 1e6;
    double worstStepMs = 0;
    for (double ns : steps) worstStepMs = std::max(worstStepMs, ns / 1e6);
    state.counters["frame_ms"] = idleMs;
    state.counters["step_frame_ms"] = stepMs;
    state.counters["x_step"] = idleMs > 0 ? stepMs / idleMs : 0;
    state.counters["worst_step_ms"] = worstStepMs;
    state.counters["snapshot_extra_ms"] = Median(snapshots) / 1e6 - idleMs;
    state.counters["commit_extra_ms"] = commitMs - idleMs;
    double worstCommitMs = 0;
    for (double ns : commits) worstCommitMs = std::max(worstCommitMs, ns / 1e6);
    state.counters["worst_commit_extra_ms"] = worstCommitMs - idleMs;
    state.counters["commit_budget_share"] = (commitMs - idleMs) / kFrameBudgetMs;
    state.counters["commits"] = static_cast<double>(commits.size());
    state.SetLabel(where == Where::Disk ? "disk, WAL, synchronous=FULL" : "memory");
}
BENCHMARK(BM_GradualSave)
    ->ArgName("memory")
    ->Arg(static_cast<int>(Where::Disk))
    ->Arg(static_cast<int>(Where::Memory))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
