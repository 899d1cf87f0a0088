// The save store on a device that misbehaves: a store killed before its first checkpoint (an
// empty main file next to the log that holds everything), and files that cannot be written.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/save/DataNotices.h"
#include "platform/save/SaveStore.h"
#include "platform/save/SaveTestSupport.h"
#include "platform/save/SaveValueCases.h"
#include "support/SqliteFaultVfs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::LogCapture;
using testing::ReadFileBytes;
using testing::ReadValue;
using testing::SameBits;
using testing::TempFolder;
using testing::TypeOfValue;
using testing::WriteFileBytes;
using testing::WriteValue;

fs::path Wal(const fs::path& file) {
    return file.string() + "-wal";
}

bool Contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

struct FilePair {
    std::string main;
    std::string wal;
};

// The files a database leaves when it is killed before its first checkpoint: an empty main
// file and a log holding every page. A VACUUM in WAL mode without checkpoints writes every page
// of a copy of `source` to the log; the log is taken while the copy is still open.
FilePair UncheckpointedCopy(const fs::path& source, const fs::path& scratch) {
    fs::copy_file(source, scratch);
    const std::uintmax_t pages = fs::file_size(scratch) / 4096;
    sqlite3* db = nullptr;
    sqlite3_open(scratch.c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; VACUUM", {}, {},
                 {});
    FilePair pair{"", ReadFileBytes(Wal(scratch))};
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::remove(scratch.string() + suffix);
    // Every page is in the log (a frame is a 24-byte header and a page).
    EXPECT_GE(pair.wal.size(), 32 + pages * (24 + 4096)) << "the log lacks pages";
    return pair;
}

class SaveStoreRecoveryTest : public ::testing::Test {
protected:
    fs::path file() const { return _folder / "save.db"; }

    // The copies kept aside ("save.db.corrupt-*" without its "-wal").
    std::vector<fs::path> KeptAside() const {
        std::vector<fs::path> kept;
        for (const auto& entry : fs::directory_iterator(_folder.path())) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("save.db.corrupt-") && !name.ends_with("-wal")) {
                kept.push_back(entry.path());
            }
        }
        return kept;
    }

    // A real store holding every round-trip case, as the pair a kill before the first
    // checkpoint leaves.
    FilePair UncheckpointedStore() {
        const fs::path source = _folder / "source.db";
        {
            auto store = SaveStore::Open(source);
            for (const auto& c : testing::RoundTripCases())
                WriteValue(*store, c.key, c.value);
        }
        FilePair pair = UncheckpointedCopy(source, _folder / "scratch.db");
        fs::remove(source);
        return pair;
    }

    TempFolder _folder;
    LogCapture _log;
};

// An empty main file, and none at all: SQLite treats both as a new database and drops the log.
TEST_F(SaveStoreRecoveryTest, AStoreKilledBeforeItsFirstCheckpointIsRecoveredFromItsLog) {
    for (const bool mainFileExists : {true, false}) {
        SCOPED_TRACE(mainFileExists ? "empty main file" : "no main file");
        const FilePair pair = UncheckpointedStore();
        ASSERT_GT(pair.wal.size(), 4096u);
        if (mainFileExists) WriteFileBytes(file(), pair.main);
        WriteFileBytes(Wal(file()), pair.wal);

        auto store = SaveStore::Open(file());
        for (const auto& c : testing::RoundTripCases()) {
            SCOPED_TRACE("key \"" + c.key + "\"");
            EXPECT_TRUE(SameBits(ReadValue(*store, c.key, TypeOfValue(c.value)), c.value));
        }
        const std::vector<fs::path> kept = KeptAside();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadFileBytes(kept[0]), "");
        EXPECT_EQ(ReadFileBytes(Wal(kept[0])), pair.wal) << "the log as found is kept";
        EXPECT_TRUE(_log.Contains("recovered")) << "the recovery is logged";
        EXPECT_TRUE(_log.Contains(kept[0].filename().string()));

        // The recovered store is an ordinary one from now on.
        store->SetString("after", "recovery");
        store.reset();
        EXPECT_GT(fs::file_size(file()), 4096u);
        auto reopened = SaveStore::Open(file());
        EXPECT_EQ(reopened->GetString("after"), "recovery");
        EXPECT_EQ(KeptAside().size(), 1u);

        reopened.reset();
        for (const auto& entry : fs::directory_iterator(_folder.path()))
            fs::remove(entry.path());
    }
}

struct UnusableLogCase {
    const char* name;
    std::string (*makeWal)(const fs::path& folder);
};

std::string GarbageLog(const fs::path&) {
    return std::string(32 + 24 + 4096, 'Z');
}

// A log that replays fine, into another program's database.
std::string ForeignDatabaseLog(const fs::path& folder) {
    const fs::path source = folder / "foreign.db";
    sqlite3* db = nullptr;
    sqlite3_open(source.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE notes(text); INSERT INTO notes VALUES('someone else')", {}, {},
                 {});
    sqlite3_close(db);
    const FilePair pair = UncheckpointedCopy(source, folder / "scratch.db");
    fs::remove(source);
    return pair.wal;
}

void PrintTo(const UnusableLogCase& c, std::ostream* out) {
    *out << c.name;
}

class UnusableLogTest : public SaveStoreRecoveryTest,
                        public ::testing::WithParamInterface<UnusableLogCase> {};

TEST_P(UnusableLogTest, IsKeptAsideWithItsMainFileAndTheStoreStartsAnew) {
    const std::string wal = GetParam().makeWal(_folder.path());
    ASSERT_GT(wal.size(), 32u);
    WriteFileBytes(file(), "");
    WriteFileBytes(Wal(file()), wal);
    DataNotices::Clear();

    // The same start goes on over a new store: the player is not sent away to start again.
    auto store = SaveStore::Open(file());
    EXPECT_FALSE(store->HasKey("Player/gold"));
    ASSERT_EQ(KeptAside().size(), 1u);
    const fs::path kept = KeptAside()[0];
    EXPECT_EQ(ReadFileBytes(kept), "");
    EXPECT_EQ(ReadFileBytes(Wal(kept)), wal);
    const auto notice = DataNotices::TakePending();
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->kind, DataNotice::Kind::Damaged);
    EXPECT_EQ(notice->keptAs, kept);
    EXPECT_TRUE(Contains(notice->reason, "could not be recovered")) << notice->reason;

    store->SetString("Player/gold", "1");
    store.reset();
    EXPECT_EQ(SaveStore::Open(file())->GetString("Player/gold"), "1");
    EXPECT_EQ(ReadFileBytes(Wal(kept)), wal) << "the copies aside are left alone";
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnusableLogTest,
                         ::testing::Values(UnusableLogCase{"Garbage", GarbageLog},
                                           UnusableLogCase{"ForeignDatabase", ForeignDatabaseLog}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- files that cannot be written ----------------------------------------------------------

struct WriteFaultCase {
    const char* name;
    testsupport::SqliteFaults faults;
    const char* reported;  // part of the error
};

void PrintTo(const WriteFaultCase& c, std::ostream* out) {
    *out << c.name;
}

class WriteFaultTest : public SaveStoreRecoveryTest,
                       public ::testing::WithParamInterface<WriteFaultCase> {};

TEST_P(WriteFaultTest, AnExistingStoreThatCannotBeWrittenIsReportedAtOpenAndKept) {
    SaveStore::Open(file())->SetString("Player/gold", "12345");
    const std::string before = ReadFileBytes(file());
    {
        testsupport::ScopedSqliteFaultVfs vfs;
        vfs.faults = GetParam().faults;
        try {
            SaveStore::Open(file());
            FAIL() << "Open succeeded on a store that cannot be written";
        } catch (const SaveStoreError& error) {
            EXPECT_TRUE(Contains(error.what(), GetParam().reported)) << error.what();
            EXPECT_TRUE(Contains(error.what(), file().string())) << error.what();
        }
        if (!GetParam().faults.readOnly) {
            EXPECT_GT(vfs.refusedWrites, 0) << "the fault was hit";
        }
    }
    EXPECT_TRUE(KeptAside().empty()) << "a store that cannot be written is not damaged";
    EXPECT_EQ(ReadFileBytes(file()), before);
    EXPECT_EQ(SaveStore::Open(file())->GetString("Player/gold"), "12345");
}

TEST_P(WriteFaultTest, ANewStoreThatCannotBeWrittenIsReportedAndLeavesNothing) {
    {
        testsupport::ScopedSqliteFaultVfs vfs;
        vfs.faults = GetParam().faults;
        EXPECT_THROW(SaveStore::Open(file()), SaveStoreError);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(_folder.path()), {}), 0)
        << "no half-made store or temporary file";
    SaveStore::Open(file())->SetBool("works", true);
    EXPECT_TRUE(SaveStore::Open(file())->GetBool("works"));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WriteFaultTest,
    ::testing::Values(WriteFaultCase{"ReadOnlyFile", {.readOnly = true}, "read-only"},
                      WriteFaultCase{"FailingWrites", {.failWrites = true}, "cannot write"},
                      WriteFaultCase{"FullDisk", {.diskFull = true}, "full"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- saves that fail during play ----------------------------------------------------------

class FailingSaveTest : public SaveStoreRecoveryTest,
                        public ::testing::WithParamInterface<WriteFaultCase> {
protected:
    // One save: the gold, with enough bulk that the log must grow (a full disk refuses only
    // growth).
    static void Save(SaveStore& store, const std::string& gold, int round) {
        SaveStore::Batch batch(store);
        store.SetString("Player/gold", gold);
        store.SetString("bulk", std::string(static_cast<std::size_t>(64 + round) * 1024, 'b'));
        batch.Commit();
    }
    static int WriteFailures() {
        int n = 0;
        while (auto notice = DataNotices::TakePending())
            n += notice->kind == DataNotice::Kind::WriteFailed ? 1 : 0;
        return n;
    }
};

TEST_P(FailingSaveTest, KeepsTheLastSaveIsToldOncePerOutageAndTheNextSaveWorks) {
    DataNotices::Clear();
    {
        testsupport::ScopedSqliteFaultVfs vfs;
        auto store = SaveStore::Open(file());
        Save(*store, "100", 0);

        vfs.faults = GetParam().faults;
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE("failing save " + std::to_string(round));
            EXPECT_THROW(Save(*store, "200", round), SaveStoreError);
            EXPECT_FALSE(store->inBatch());
        }
        EXPECT_EQ(WriteFailures(), 1) << "three failed saves, one outage, one notice";

        vfs.faults = {};
        EXPECT_EQ(store->GetString("Player/gold"), "100") << "the last committed save stands";
        Save(*store, "300", 10);  // the next save tries again, and works
        vfs.faults = GetParam().faults;
        EXPECT_THROW(Save(*store, "400", 20), SaveStoreError);
        EXPECT_EQ(WriteFailures(), 1) << "a new outage after a good save is told again";
        vfs.faults = {};
    }
    EXPECT_EQ(SaveStore::Open(file())->GetString("Player/gold"), "300");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FailingSaveTest,
    ::testing::Values(WriteFaultCase{"FailingWrites", {.failWrites = true}, "I/O"},
                      WriteFaultCase{"FullDisk", {.diskFull = true}, "full"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
