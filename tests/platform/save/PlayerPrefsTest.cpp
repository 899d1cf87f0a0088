/*
 * Exercises PlayerPrefs, a static front over one current store that the whole process shares.
 * Until Open points it at a file it answers from memory, and Close drops back to an empty memory
 * store. That shared state would carry over from one test to the next, so the fixture closes it
 * around each body. Tests that care about persistence close and reopen save.db, or read it through
 * a separate SaveStore.
 */
#include "platform/save/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/save/SaveTestSupport.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::LogCapture;
using testing::TempFolder;

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefs::Close(); }
    // Runs before `_folder` is destroyed, so no store still has save.db open at that point.
    void TearDown() override { PlayerPrefs::Close(); }

    fs::path file() const { return _folder / "save.db"; }

    TempFolder _folder;
    LogCapture _log;
};

TEST_F(PlayerPrefsTest, BeforeOpenAnInMemoryStoreAnswers) {
    EXPECT_FALSE(PlayerPrefs::isOpen());
    EXPECT_TRUE(PlayerPrefs::path().empty());
    EXPECT_EQ(PlayerPrefs::GetInt32("Player/goldJar/freeAmount", 4), 4);
    PlayerPrefs::SetInt32("Player/goldJar/freeAmount", 5);
    EXPECT_EQ(PlayerPrefs::GetInt32("Player/goldJar/freeAmount"), 5);
    // The memory store checks types as well: the key holds an int32, so reading it as text throws
    // instead of giving "5".
    EXPECT_THROW(PlayerPrefs::GetString("Player/goldJar/freeAmount"), SaveStoreTypeError);
}

TEST_F(PlayerPrefsTest, OpenWritesToTheFileAndCloseFallsBackToAnEmptyMemoryStore) {
    PlayerPrefs::SetString("Player/name", "memory only");
    PlayerPrefs::Open(file());
    EXPECT_TRUE(PlayerPrefs::isOpen());
    EXPECT_EQ(PlayerPrefs::path(), file());
    EXPECT_FALSE(PlayerPrefs::HasKey("Player/name"));  // the memory store did not leak in

    PlayerPrefs::SetString("Player/name", "가게 주인");
    PlayerPrefs::SetInt16("Mart/A/0/level", 12);
    PlayerPrefs::SetBool("Worker/A/isHired", true);
    PlayerPrefs::SetFloat("Config/sfx/volume", 0.5f);
    PlayerPrefs::SetDouble("Identity/startDate", 6.3e10);
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::isOpen());
    EXPECT_FALSE(PlayerPrefs::HasKey("Player/name"));

    PlayerPrefs::Open(file());
    EXPECT_EQ(PlayerPrefs::GetString("Player/name"), "가게 주인");
    EXPECT_EQ(PlayerPrefs::GetInt16("Mart/A/0/level"), 12);
    EXPECT_TRUE(PlayerPrefs::GetBool("Worker/A/isHired"));
    EXPECT_EQ(PlayerPrefs::GetFloat("Config/sfx/volume"), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetDouble("Identity/startDate"), 6.3e10);
    EXPECT_TRUE(PlayerPrefs::DeleteKey("Worker/A/isHired"));
    // The stored true is gone, so the read falls back to the default, false.
    EXPECT_FALSE(PlayerPrefs::GetBool("Worker/A/isHired"));
}

TEST_F(PlayerPrefsTest, DeleteAllErasesTheSaveFile) {
    PlayerPrefs::Open(file());
    PlayerPrefs::SetString("Player/gold", "5000");
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("Player/gold"));
    EXPECT_TRUE(PlayerPrefs::isOpen());
    PlayerPrefs::Close();
    // Reopening shows that the erase reached the file and not just the open store.
    PlayerPrefs::Open(file());
    EXPECT_FALSE(PlayerPrefs::HasKey("Player/gold"));
}

TEST_F(PlayerPrefsTest, FailedOpenKeepsTheCurrentStore) {
    PlayerPrefs::Open(file());
    PlayerPrefs::SetInt32("kept", 1);
    // A folder with the database's name cannot be opened as a file, which forces the second Open
    // to fail.
    fs::create_directories(_folder / "folder.db");
    EXPECT_THROW(PlayerPrefs::Open(_folder / "folder.db"), SaveStoreError);
    // The path and the data both still belong to the first store, so a failed Open must not close
    // it beforehand.
    EXPECT_EQ(PlayerPrefs::path(), file());
    EXPECT_EQ(PlayerPrefs::GetInt32("kept"), 1);
}

TEST_F(PlayerPrefsTest, BatchesForwardToTheCurrentStore) {
    PlayerPrefs::Open(file());
    PlayerPrefs::BeginBatch();
    PlayerPrefs::SetInt32("a", 1);
    EXPECT_TRUE(PlayerPrefs::inBatch());
    PlayerPrefs::CommitBatch();
    {
        PlayerPrefs::Batch batch;
        PlayerPrefs::SetInt32("a", 2);
    }
    // The scope ended without Commit, so the 2 was rolled back and the 1 committed earlier is what
    // remains.
    EXPECT_EQ(PlayerPrefs::GetInt32("a"), 1);
    {
        PlayerPrefs::Batch batch;
        PlayerPrefs::SetInt32("a", 3);
        batch.Commit();
    }
    // Reads through a second connection, which sees committed data only; 3 here means the batch
    // really reached the file.
    EXPECT_EQ(SaveStore::Open(file())->GetInt32("a"), 3);
}

TEST_F(PlayerPrefsTest, ScopedBatchOutlivingItsStoreEndsQuietly) {
    PlayerPrefs::Open(file());
    {
        PlayerPrefs::Batch batch;
        PlayerPrefs::SetInt32("dropped", 1);
        PlayerPrefs::Close();  // the store rolls the batch back as it closes
        PlayerPrefs::Open(file());
        PlayerPrefs::BeginBatch();  // a batch of the new store, not `batch`'s
        PlayerPrefs::SetInt32("kept", 1);
    }
    // `batch` has been destroyed by now. Had it rolled back whatever batch was current, the new
    // store's batch would be gone and CommitBatch would have nothing to commit.
    ASSERT_TRUE(PlayerPrefs::inBatch());
    PlayerPrefs::CommitBatch();
    EXPECT_FALSE(PlayerPrefs::HasKey("dropped"));
    EXPECT_TRUE(PlayerPrefs::HasKey("kept"));
}

}  // namespace
}  // namespace engine
