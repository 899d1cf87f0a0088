// The commit hook: what a batch wrote reaches it just before the commit, its own writes join
// the batch, and a hook that fails rolls the whole batch back.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/save/PlayerPrefs.h"
#include "platform/save/SaveStore.h"
#include "platform/save/SaveTestSupport.h"

namespace engine {
namespace {

struct Seen {
    std::string label;
    std::vector<SaveWrite> writes;
};

TEST(CommitHookTest, SeesTheLabelAndEveryWriteInOrderAndItsOwnWriteJoinsTheBatch) {
    auto store = SaveStore::OpenInMemory();
    store->SetInt32("Player/goldJar/freeAmount", 1);  // outside a batch: not shown
    std::vector<Seen> seen;
    store->SetCommitHook([&](SaveStore& s, std::string_view label, std::span<const SaveWrite> w) {
        seen.push_back({std::string(label), {w.begin(), w.end()}});
        s.SetInt32("Save/generation", static_cast<std::int32_t>(seen.size()));
    });
    store->SetInt32("Player/goldJar/freeAmount", 2);  // still outside
    {
        SaveStore::Batch batch(*store, "gradual");
        store->SetString("Player/gold", "100");
        store->SetFloat("Config/bgm/volume", 0.3f);
        store->DeleteKey("Player/goldJar/freeAmount");
        store->DeleteKey("never/there");  // nothing removed: not a write
        store->SetString("Player/gold", "150");
        batch.Commit();
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].label, "gradual");
    ASSERT_EQ(seen[0].writes.size(), 4u);
    EXPECT_EQ(seen[0].writes[0].key, "Player/gold");
    EXPECT_EQ(seen[0].writes[0].value, SaveValue(std::string("100")));
    EXPECT_EQ(seen[0].writes[1].value, SaveValue(0.3f));
    EXPECT_EQ(seen[0].writes[2].key, "Player/goldJar/freeAmount");
    EXPECT_FALSE(seen[0].writes[2].value.has_value());
    EXPECT_EQ(seen[0].writes[3].value, SaveValue(std::string("150")));
    EXPECT_EQ(store->GetInt32("Save/generation"), 1);

    // The next batch starts with an empty list and no label unless given one.
    store->BeginBatch();
    store->SetBool("Config/bgm/mute", true);
    store->CommitBatch();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].label, "");
    ASSERT_EQ(seen[1].writes.size(), 1u);
    EXPECT_EQ(store->GetInt32("Save/generation"), 2);

    // A rolled-back batch never reaches the hook, nor do its writes reach the next one.
    store->BeginBatch("immediate");
    store->SetBool("Config/sfx/mute", true);
    store->RollbackBatch();
    store->BeginBatch("immediate");
    store->SetInt16("Mart/mart/0/level", 3);
    store->CommitBatch();
    ASSERT_EQ(seen.size(), 3u);
    ASSERT_EQ(seen[2].writes.size(), 1u);
    EXPECT_EQ(seen[2].writes[0].key, "Mart/mart/0/level");
    EXPECT_FALSE(store->HasKey("Config/sfx/mute"));
}

TEST(CommitHookTest, AHookThatThrowsRollsTheBatchBackAndTheCommitFails) {
    auto store = SaveStore::OpenInMemory();
    store->SetString("Player/gold", "10");
    store->SetCommitHook([](SaveStore& s, std::string_view, std::span<const SaveWrite>) {
        s.SetInt32("Save/generation", 7);
        throw std::runtime_error("refused");
    });
    store->BeginBatch("grant");
    store->SetString("Player/gold", "20");
    EXPECT_THROW(store->CommitBatch(), SaveStoreError);
    EXPECT_FALSE(store->inBatch());
    EXPECT_EQ(store->GetString("Player/gold"), "10");
    EXPECT_FALSE(store->HasKey("Save/generation"));
    // The store goes on working.
    store->SetCommitHook(nullptr);
    store->BeginBatch();
    store->SetString("Player/gold", "30");
    store->CommitBatch();
    EXPECT_EQ(store->GetString("Player/gold"), "30");
}

TEST(CommitHookTest, PlayerPrefsKeepsTheHookForEveryStoreItMakesCurrent) {
    testing::TempFolder folder;
    int commits = 0;
    PlayerPrefs::SetCommitHook(
        [&](SaveStore&, std::string_view, std::span<const SaveWrite>) { ++commits; });
    for (int round = 0; round < 2; ++round) {
        if (round == 1) PlayerPrefs::Open(folder / "save.db");
        PlayerPrefs::Batch batch("immediate");
        PlayerPrefs::SetBool("Config/bgm/mute", true);
        batch.Commit();
    }
    PlayerPrefs::Close();
    PlayerPrefs::Batch afterClose;
    PlayerPrefs::SetBool("Config/bgm/mute", false);
    afterClose.Commit();
    PlayerPrefs::SetCommitHook(nullptr);
    EXPECT_EQ(commits, 3);
}

}  // namespace
}  // namespace engine
