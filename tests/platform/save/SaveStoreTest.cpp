/*
 * Runs a save store against real SQLite files in a temporary folder, and now and then in memory.
 * Most tests write through one store, then close it or open a second store on the same path, so
 * that what they read back was committed and not just remembered by the writer. Batches are
 * checked the same way, from inside and from another connection. The later tests put bad rows,
 * damaged bytes or a folder where the save file belongs before calling Open, then check what is
 * reported, what is kept aside and whether the store still works.
 */
#include "platform/save/SaveStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "platform/save/DataNotices.h"
#include "platform/save/SaveTestSupport.h"
#include "platform/save/SaveValueCases.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::Describe;
using testing::LogCapture;
using testing::ReadFileBytes;
using testing::ReadValue;
using testing::SameBits;
using testing::SaveValue;
using testing::TempFolder;
using testing::TypeOfValue;
using testing::WriteFileBytes;
using testing::WriteValue;

// The types that the mismatch test tries to read a key as. A type missing here would go untested
// without any failure, so a new SaveValueType has to be added by hand.
constexpr SaveValueType kAllTypes[] = {SaveValueType::Text,  SaveValueType::Bool,
                                       SaveValueType::Int16, SaveValueType::Int32,
                                       SaveValueType::Float, SaveValueType::Double};

// GoogleTest builds a new fixture for each test, so the folder and the log capture are not shared
// between tests. The save file sits one level down, in "profile", which does not exist until Open
// creates it; a test that writes the file by hand first has to create that folder itself.
class SaveStoreTest : public ::testing::Test {
protected:
    fs::path file() const { return _folder / "profile" / "save.db"; }
    // Returns a separate store on the same path at each call, so a test can hold two connections
    // at once. In a one-line use such as Open()->GetInt32(...), the temporary store closes at the
    // end of the statement.
    std::unique_ptr<SaveStore> Open() { return SaveStore::Open(file()); }

    // The damaged files moved aside, without their companion files.
    std::vector<fs::path> MovedAside() const {
        std::vector<fs::path> moved;
        // The iterator throws if the "profile" folder does not exist, so MovedAside can be called
        // only after an Open or a create_directories.
        for (const auto& entry : fs::directory_iterator(file().parent_path())) {
            const std::string name = entry.path().filename().string();
            bool companion = false;
            // A log kept beside a damaged file shares its prefix: "save.db.corrupt-X-wal" belongs
            // to "save.db.corrupt-X". Without this check one damaged file would count as two.
            for (std::string_view suffix : SaveStore::kCompanionSuffixes) {
                companion = companion || name.ends_with(suffix);
            }
            if (name.rfind("save.db.corrupt-", 0) == 0 && !companion) {
                moved.push_back(entry.path());
            }
        }
        return moved;
    }

    TempFolder _folder;
    LogCapture _log;
};

// The first store is destroyed before the second is opened, so no value can come from the writer's
// memory. The type is asserted before the read because ReadValue throws on a mismatch, which would
// hide the plain message.
TEST_F(SaveStoreTest, EveryTypeRoundTripsExactlyThroughTheFile) {
    const auto cases = testing::RoundTripCases();
    {
        auto store = Open();
        for (const auto& c : cases)
            WriteValue(*store, c.key, c.value);
    }
    auto reopened = Open();
    for (const auto& c : cases) {
        SCOPED_TRACE("key \"" + c.key + "\"");
        ASSERT_EQ(reopened->TypeOf(c.key), TypeOfValue(c.value));
        const SaveValue read = ReadValue(*reopened, c.key, TypeOfValue(c.value));
        EXPECT_TRUE(SameBits(read, c.value)) << Describe(read) << " != " << Describe(c.value);
    }
}

TEST_F(SaveStoreTest, InMemoryStoreKeepsEveryTypeToo) {
    auto store = SaveStore::OpenInMemory();
    EXPECT_TRUE(store->isInMemory());
    for (const auto& c : testing::RoundTripCases()) {
        SCOPED_TRACE("key \"" + c.key + "\"");
        WriteValue(*store, c.key, c.value);
        EXPECT_TRUE(SameBits(ReadValue(*store, c.key, TypeOfValue(c.value)), c.value));
    }
}

TEST_F(SaveStoreTest, MissingKeysGiveTheDefault) {
    auto store = Open();
    // Shares the prefix "Player/goldJar/" with a key read below and differs only in case or a
    // trailing space from two others. A lookup by prefix or without regard to case would return 3
    // instead of the default.
    store->SetInt32("Player/goldJar/freeAmount", 3);  // a neighbour that must not answer
    EXPECT_EQ(store->GetString("Player/name", "노예"), "노예");
    EXPECT_EQ(store->GetString("Player/name"), "");
    EXPECT_TRUE(store->GetBool("Worker/A/isHired", true));
    EXPECT_EQ(store->GetInt16("Mart/A/0/level", std::int16_t{-3}), -3);
    EXPECT_EQ(store->GetInt32("Player/goldJar/purchasedAmount", 9), 9);
    EXPECT_EQ(store->GetFloat("Config/bgm/volume", 0.75f), 0.75f);
    EXPECT_EQ(store->GetDouble("Idle/time", -1.0), -1.0);
    EXPECT_FALSE(store->HasKey("Idle/time"));
    EXPECT_FALSE(store->TypeOf("Idle/time").has_value());
    // Keys are compared byte for byte: no prefix, case or trailing-space matches.
    EXPECT_EQ(store->GetInt32("player/goldJar/freeAmount", -1), -1);
    EXPECT_EQ(store->GetInt32("Player/goldJar/freeAmount ", -1), -1);
    EXPECT_EQ(store->GetInt32("Player/goldJar", -1), -1);
}

// Six stored types, each read as the five others, give 30 mismatches. Most of the values are the
// number 5 in different types, so a store that quietly converted would return something plausible
// instead of failing.
TEST_F(SaveStoreTest, ReadingAnotherTypeThrowsNamingKeyAndBothTypes) {
    const SaveValue written[] = {std::string("5"), true, std::int16_t{5},
                                 std::int32_t{5},  5.0f, 5.0};
    auto store = Open();
    for (const SaveValue& value : written) {
        const SaveValueType storedType = TypeOfValue(value);
        const std::string key = "Mart/마트/" + std::string(SaveValueTypeName(storedType));
        WriteValue(*store, key, value);
        for (SaveValueType requested : kAllTypes) {
            if (requested == storedType) continue;
            SCOPED_TRACE(std::string(SaveValueTypeName(storedType)) + " read as " +
                         std::string(SaveValueTypeName(requested)));
            try {
                ReadValue(*store, key, requested);
                // ADD_FAILURE records the failure and goes on to the remaining pairs, where FAIL
                // would leave the test at the first one.
                ADD_FAILURE() << "no type error";
            } catch (const SaveStoreTypeError& error) {
                EXPECT_EQ(error.key(), key);
                EXPECT_EQ(error.stored(), storedType);
                EXPECT_EQ(error.requested(), requested);
                const std::string message = error.what();
                EXPECT_NE(message.find(key), std::string::npos) << message;
                EXPECT_NE(message.find(SaveValueTypeName(storedType)), std::string::npos);
                EXPECT_NE(message.find(SaveValueTypeName(requested)), std::string::npos);
            }
        }
        // The failed reads changed nothing.
        EXPECT_TRUE(SameBits(ReadValue(*store, key, storedType), value));
    }
}

TEST_F(SaveStoreTest, TypeErrorIsASaveStoreError) {
    auto store = Open();
    store->SetString("Player/gold", "100");
    EXPECT_THROW(store->GetInt32("Player/gold"), SaveStoreError);
}

// A key has one row whatever its type: the second write replaces the type too, so reading with the
// first type is now the mismatch.
TEST_F(SaveStoreTest, WritingAnotherTypeReplacesValueAndType) {
    auto store = Open();
    store->SetInt16("Worker/A/0/level", 7);
    store->SetString("Worker/A/0/level", "seven");
    EXPECT_EQ(store->TypeOf("Worker/A/0/level"), SaveValueType::Text);
    EXPECT_EQ(store->GetString("Worker/A/0/level"), "seven");
    EXPECT_THROW(store->GetInt16("Worker/A/0/level"), SaveStoreTypeError);
}

TEST_F(SaveStoreTest, DeleteKeyRemovesOnlyThatKey) {
    auto store = Open();
    store->SetBool("Soldout/promotion_type0", true);
    store->SetBool("Soldout/promotion_type1", true);
    EXPECT_TRUE(store->DeleteKey("Soldout/promotion_type0"));
    // DeleteKey reports whether there was something to delete, so the second call on the same key
    // returns false without throwing.
    EXPECT_FALSE(store->DeleteKey("Soldout/promotion_type0"));
    EXPECT_FALSE(store->DeleteKey("never/there"));
    EXPECT_FALSE(store->HasKey("Soldout/promotion_type0"));
    EXPECT_FALSE(store->GetBool("Soldout/promotion_type0"));
    EXPECT_TRUE(store->GetBool("Soldout/promotion_type1"));
    store.reset();
    EXPECT_FALSE(Open()->HasKey("Soldout/promotion_type0"));
}

TEST_F(SaveStoreTest, DeleteAllRemovesFileAndJournalsAndLeavesAnEmptyUsableStore) {
    auto store = Open();
    store->SetString("Player/gold", "999");
    store->SetDouble("Idle/time", 1.0e6);
    // The write-ahead log exists while the store is open; plant a stale rollback journal too.
    ASSERT_TRUE(fs::exists(file().string() + "-wal"));
    WriteFileBytes(file().string() + "-journal", "stale journal bytes");

    store->DeleteAll();

    EXPECT_FALSE(fs::exists(file().string() + "-journal"));
    EXPECT_FALSE(store->HasKey("Player/gold"));
    EXPECT_FALSE(store->HasKey("Idle/time"));
    // Usable at once, and what it writes now is all another opener sees.
    store->SetInt32("Player/purpleJar/freeAmount", 2);
    // SQLite removes the log and its shared-memory file when the last connection closes. The check
    // must therefore come after this reset and before the next Open, which may create them again.
    store.reset();
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        EXPECT_FALSE(fs::exists(file().string() + suffix)) << suffix;
    }
    auto reopened = Open();
    EXPECT_FALSE(reopened->HasKey("Player/gold"));
    EXPECT_EQ(reopened->GetInt32("Player/purpleJar/freeAmount"), 2);
}

TEST_F(SaveStoreTest, DeleteAllDropsTheOldFileContents) {
    {
        // The store is closed before the bytes are read, because until then recent pages may be in
        // the log and not in the main file that is searched.
        auto store = Open();
        store->SetString("Player/name", "unique-marker-text");
        store->DeleteAll();
    }
    // Not just hidden rows: the bytes are gone from the file.
    EXPECT_EQ(ReadFileBytes(file()).find("unique-marker-text"), std::string::npos);
}

// DeleteAll ends the open batch itself, so the caller must not commit or roll back afterwards.
// Reading "b" through a second store shows that the later write was committed by itself and is not
// waiting in a leftover transaction.
TEST_F(SaveStoreTest, DeleteAllDuringABatchRollsItBackAndStaysUsable) {
    auto store = Open();
    store->BeginBatch();
    store->SetInt32("a", 1);
    store->DeleteAll();
    EXPECT_FALSE(store->inBatch());
    EXPECT_FALSE(store->HasKey("a"));
    store->SetInt32("b", 2);
    EXPECT_EQ(Open()->GetInt32("b"), 2);
}

TEST_F(SaveStoreTest, InMemoryDeleteAllEmptiesTheStore) {
    auto store = SaveStore::OpenInMemory();
    store->SetBool("Config/notification", true);
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("Config/notification"));
    // Stores false on purpose: GetBool would give false for a missing key as well, so only HasKey
    // can tell the two apart.
    store->SetBool("Config/notification", false);
    EXPECT_TRUE(store->HasKey("Config/notification"));
}

TEST_F(SaveStoreTest, BatchCommitsAsOneAndRollbackRestores) {
    auto store = Open();
    store->SetInt32("Player/goldJar/freeAmount", 1);

    store->BeginBatch();
    store->SetInt32("Player/goldJar/freeAmount", 2);
    store->SetString("Player/gold", "10");
    // Another connection does not see the open batch.
    EXPECT_EQ(Open()->GetInt32("Player/goldJar/freeAmount"), 1);
    store->CommitBatch();
    EXPECT_EQ(Open()->GetInt32("Player/goldJar/freeAmount"), 2);

    // This batch overwrites one key and deletes another, and the rollback has to undo both:
    // freeAmount goes from 3 back to 2, the value of the last commit, and the deleted gold is "10"
    // again.
    store->BeginBatch();
    store->SetInt32("Player/goldJar/freeAmount", 3);
    store->DeleteKey("Player/gold");
    store->RollbackBatch();
    EXPECT_EQ(store->GetInt32("Player/goldJar/freeAmount"), 2);
    EXPECT_EQ(store->GetString("Player/gold"), "10");
}

// The destructor of Batch rolls back what Commit has not ended, so leaving the scope early, by
// return or exception, loses the whole batch and not half of it.
TEST_F(SaveStoreTest, ScopedBatchRollsBackUnlessCommitted) {
    auto store = Open();
    {
        SaveStore::Batch batch(*store);
        store->SetString("Player/name", "lost");
    }
    EXPECT_FALSE(store->HasKey("Player/name"));
    EXPECT_FALSE(store->inBatch());
    {
        SaveStore::Batch batch(*store);
        store->SetString("Player/name", "kept");
        batch.Commit();
    }
    EXPECT_EQ(Open()->GetString("Player/name"), "kept");
}

// When `first` is destroyed, the store is in a batch, but a different one. A destructor that asked
// only inBatch() would roll back "second"; it has to know whether its own batch is the one still
// open.
TEST_F(SaveStoreTest, ScopedBatchLeavesALaterBatchAlone) {
    auto store = Open();
    {
        SaveStore::Batch first(*store);
        store->DeleteAll();   // ends `first`
        store->BeginBatch();  // a batch that is not `first`'s
        store->SetInt32("second", 2);
    }
    // Asserted, not just expected, because CommitBatch throws when no batch is open.
    ASSERT_TRUE(store->inBatch());
    store->CommitBatch();
    EXPECT_EQ(store->GetInt32("second"), 2);
}

// Batches do not nest. A refused BeginBatch must leave the outer batch as it was, which the write
// and commit after it confirm.
TEST_F(SaveStoreTest, MisusedBatchesThrow) {
    auto store = Open();
    EXPECT_THROW(store->CommitBatch(), SaveStoreError);
    EXPECT_THROW(store->RollbackBatch(), SaveStoreError);
    store->BeginBatch();
    EXPECT_THROW(store->BeginBatch(), SaveStoreError);
    EXPECT_TRUE(store->inBatch());  // the outer batch is still open and intact
    store->SetInt32("x", 1);
    store->CommitBatch();
    EXPECT_EQ(store->GetInt32("x"), 1);
}

TEST_F(SaveStoreTest, ClosingWithAnOpenBatchRollsItBack) {
    {
        auto store = Open();
        // Written before BeginBatch, so it is committed at once; only the write after it depends
        // on the batch.
        store->SetInt32("kept", 1);
        store->BeginBatch();
        store->SetInt32("dropped", 1);
    }
    auto reopened = Open();
    EXPECT_TRUE(reopened->HasKey("kept"));
    EXPECT_FALSE(reopened->HasKey("dropped"));
}

TEST_F(SaveStoreTest, LockedByAnotherWriterFailsCleanlyAfterTheBusyTimeout) {
    auto holder = Open();
    SaveStore::Options impatient;
    // A short wait keeps the test quick: the refused write below has to sit out the whole timeout
    // before it throws.
    impatient.busyTimeout = std::chrono::milliseconds(20);
    auto other = SaveStore::Open(file(), impatient);

    // SQLite allows one writer at a time, and a batch with a write in it holds that lock until it
    // ends. The refused store must stay usable: its next write succeeds once the batch is
    // committed, and both stores then see each other's values.
    holder->BeginBatch();
    holder->SetInt32("held", 1);
    EXPECT_THROW(other->SetInt32("other", 1), SaveStoreError);
    holder->CommitBatch();

    other->SetInt32("other", 2);  // the lock is free again
    EXPECT_EQ(holder->GetInt32("other"), 2);
    EXPECT_EQ(other->GetInt32("held"), 1);
}

TEST_F(SaveStoreTest, ParentFoldersAreCreated) {
    const fs::path deep = _folder / "a" / "b" / "c" / "save.db";
    auto store = SaveStore::Open(deep);
    store->SetBool("Config/sfx/mute", true);
    EXPECT_TRUE(fs::is_regular_file(deep));
    EXPECT_EQ(store->path(), deep);
}

// Rows edited behind the store's back give a clear error, never a wrapped or undefined value.
TEST_F(SaveStoreTest, MalformedRowsAreReportedNotConverted) {
    // Creates the file with its prefs table and closes it, so that the raw connection below has a
    // table to insert into.
    Open().reset();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
        // The columns are key, type tag and value. Each bad row breaks the match between tag and
        // value: 40000 is above the int16 limit of 32767 and would wrap to -25536, 4294967296 is
        // 2^32 and would wrap to 0 as an int32, and 1e300 is beyond the range of a float. Tag 9
        // matches no type. The last row is valid: an integer 5 under the double tag.
        const char* edit =
            "INSERT INTO prefs VALUES ('int16/too-big', 3, 40000);"
            "INSERT INTO prefs VALUES ('int32/too-big', 4, 4294967296);"
            "INSERT INTO prefs VALUES ('bool/two', 2, 2);"
            "INSERT INTO prefs VALUES ('text/number', 1, 5);"
            "INSERT INTO prefs VALUES ('int32/text', 4, 'five');"
            "INSERT INTO prefs VALUES ('float/too-big', 5, 1e300);"
            "INSERT INTO prefs VALUES ('tag/unknown', 9, 1);"
            "INSERT INTO prefs VALUES ('double/integer', 6, 5);";
        ASSERT_EQ(sqlite3_exec(db, edit, {}, {}, {}), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    auto store = Open();
    struct Case {
        const char* key;
        SaveValueType readAs;
    };
    const Case malformed[] = {
        {"int16/too-big", SaveValueType::Int16}, {"int32/too-big", SaveValueType::Int32},
        {"bool/two", SaveValueType::Bool},       {"text/number", SaveValueType::Text},
        {"int32/text", SaveValueType::Int32},    {"float/too-big", SaveValueType::Float},
        {"tag/unknown", SaveValueType::Int32},
    };
    for (const auto& c : malformed) {
        SCOPED_TRACE(c.key);
        // The order of the handlers matters: SaveStoreTypeError derives from SaveStoreError, so
        // the general handler placed first would also accept the type mismatch this test rules
        // out.
        try {
            ReadValue(*store, c.key, c.readAs);
            ADD_FAILURE() << "no error";
        } catch (const SaveStoreTypeError&) {
            ADD_FAILURE() << "a malformed value is not a type mismatch";
        } catch (const SaveStoreError& error) {
            EXPECT_NE(std::string(error.what()).find(c.key), std::string::npos) << error.what();
        }
    }
    // HasKey answers on the row's presence alone, while TypeOf has to interpret the tag and so
    // throws.
    EXPECT_TRUE(store->HasKey("tag/unknown"));
    EXPECT_THROW(store->TypeOf("tag/unknown"), SaveStoreError);
    EXPECT_EQ(store->GetDouble("double/integer"), 5.0);  // same number, other SQLite class
    EXPECT_TRUE(MovedAside().empty()) << "odd rows are not a damaged file";
}

// --- damaged and foreign files --------------------------------------------------------------

std::string ForeignDatabase(const fs::path& scratch) {
    // Builds a sound SQLite file that holds someone else's table. It passes as a database, so only
    // a check of its contents can reject it, and the expected reason differs from that for
    // garbage.
    sqlite3* db = nullptr;
    sqlite3_open(scratch.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE notes(text); INSERT INTO notes VALUES('someone else');", {}, {},
                 {});
    sqlite3_close(db);
    std::string bytes = ReadFileBytes(scratch);
    fs::remove(scratch);
    return bytes;
}

std::string TruncatedStore(const fs::path& scratch) {
    {
        // The values alone take 2000 x 100 = 200,000 bytes, so the file spans many pages. The
        // store must close before the file is read, or part of the data could still be in the log.
        auto store = SaveStore::Open(scratch);
        SaveStore::Batch batch(*store);
        for (int i = 0; i < 2000; ++i) {
            store->SetString("key/" + std::to_string(i), std::string(100, 'v'));
        }
        batch.Commit();
    }
    std::string bytes = ReadFileBytes(scratch);
    fs::remove(scratch);
    // The first half keeps the SQLite header, so the file is still recognised as a database, but
    // pages it refers to are gone. That is why "malformed" is expected here and not "not a
    // database".
    bytes.resize(bytes.size() / 2);
    return bytes;
}

// One kind of damage. `make` returns the bytes to plant and may use `scratch` for a working file;
// that path lies outside the "profile" folder, so MovedAside never sees it. As a plain function
// pointer it accepts only lambdas without captures.
struct DamageCase {
    const char* name;
    std::string (*make)(const fs::path& scratch);
    const char* logged;  // part of the logged reason
};

class DamagedFileTest : public SaveStoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFileTest, IsMovedAsideAndTheStoreStartsEmpty) {
    const std::string bytes = GetParam().make(_folder / "scratch.db");
    // Guards against a maker that produced nothing: an empty main file is a different case from a
    // damaged one.
    ASSERT_FALSE(bytes.empty());
    fs::create_directories(file().parent_path());
    WriteFileBytes(file(), bytes);
    WriteFileBytes(file().string() + "-wal", "a stale log that must go with the file");
    // Pending notices are shared by the whole process, so one left by an earlier test would be
    // taken for this one's.
    DataNotices::Clear();

    auto store = Open();
    // TruncatedStore did write "key/1", so its absence shows that nothing was carried over from
    // the damaged file.
    EXPECT_FALSE(store->HasKey("key/1"));
    store->SetString("Player/name", "new");

    const std::vector<fs::path> moved = MovedAside();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadFileBytes(moved[0]), bytes);  // the player's bytes, untouched
    EXPECT_EQ(ReadFileBytes(moved[0].string() + "-wal"), "a stale log that must go with the file");
    EXPECT_TRUE(_log.Contains(moved[0].filename().string())) << "the log names where it went";
    EXPECT_TRUE(_log.Contains(GetParam().logged));
    // The player is told once, with the name the bytes are kept under.
    const auto notice = DataNotices::TakePending();
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->kind, DataNotice::Kind::Damaged);
    EXPECT_EQ(notice->file, DataFile::Save);
    EXPECT_EQ(notice->keptAs, moved[0]);
    // Taking a notice removes it, so an empty second answer proves there was exactly one.
    EXPECT_FALSE(DataNotices::TakePending().has_value());
    // The name ends in eight digits, a T, six digits and a Z, with an optional counter such as
    // "-1" to keep names apart when the stamp is the same.
    EXPECT_TRUE(std::regex_match(moved[0].filename().string(),
                                 std::regex(R"(save\.db\.corrupt-[0-9]{8}T[0-9]{6}Z(-[0-9]+)?)")))
        << moved[0];

    // Closing and opening again shows that the replacement is a sound store and is not itself
    // moved aside.
    store.reset();
    EXPECT_EQ(Open()->GetString("Player/name"), "new");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedFileTest,
    ::testing::Values(DamageCase{"Garbage",
                                 [](const fs::path&) {
                                     std::string garbage;
                                     // Keeps the low eight bits of i * 37: 0, 37, 74 and so on,
                                     // with i = 7 giving 259 - 256 = 3. As 37 is odd, the run goes
                                     // through all 256 byte values before it repeats, and its
                                     // start does not match the SQLite header.
                                     for (int i = 0; i < 8192; ++i)
                                         garbage.push_back(static_cast<char>(i * 37));
                                     return garbage;
                                 },
                                 "not a database"},
                      DamageCase{"TextFile",
                                 [](const fs::path&) { return std::string("gold=100\n"); },
                                 "not a database"},
                      DamageCase{"ForeignDatabase", ForeignDatabase, "not a save store"},
                      DamageCase{"TruncatedStore", TruncatedStore, "malformed"}),
    [](const auto& info) { return std::string(info.param.name); });

// The two files have different fill bytes so the copies can be told apart. If the second took the
// first one's name, one copy would be lost and the count would be 1.
TEST_F(SaveStoreTest, TwoDamagedFilesInOneSecondGetDistinctNames) {
    fs::create_directories(file().parent_path());
    WriteFileBytes(file(), std::string(4096, '\x01'));
    Open().reset();
    WriteFileBytes(file(), std::string(4096, '\x02'));
    Open().reset();
    const std::vector<fs::path> moved = MovedAside();
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_NE(ReadFileBytes(moved[0]), ReadFileBytes(moved[1]));
}

// A path that cannot be opened is not proof of damage, so Open must throw and move nothing. The
// final count of 1 covers both: the folder is still there, with no renamed copy or new file beside
// it.
TEST_F(SaveStoreTest, AFileThatCannotBeOpenedIsAnErrorAndIsLeftAlone) {
    fs::create_directories(file());  // a folder where the file should be
    try {
        Open();
        FAIL() << "no error";
    } catch (const SaveStoreError& error) {
        EXPECT_NE(std::string(error.what()).find(file().string()), std::string::npos)
            << error.what();
    }
    EXPECT_TRUE(fs::is_directory(file()));
    EXPECT_EQ(std::distance(fs::directory_iterator(file().parent_path()), {}), 1);
}

// SQLite takes an empty file name as a request for a private temporary database, so passing it on
// would appear to work and lose every save at close.
TEST_F(SaveStoreTest, EmptyPathIsAnError) {
    EXPECT_THROW(SaveStore::Open(""), SaveStoreError);
}

}  // namespace
}  // namespace engine
