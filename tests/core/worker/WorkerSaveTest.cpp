/*
 * Checks what a worker writes to the preference store and what it takes back. Level keys join
 * Worker, the worker's name, the item's index and level with slashes; one more key, isHired, holds
 * the hired flag. Save writes at once, SaveRoutine spreads the work over time and writes at its
 * end, and Load reads the levels in index order before the flag. The store is shared, so it is
 * wiped around each test.
 */
#include <gtest/gtest.h>

#include "platform/save/PlayerPrefs.h"
#include "platform/save/SaveStore.h"
#include "tests/core/floor/FloorFixture.h"

using engine::PlayerPrefs;

namespace {

class WorkerSaveTest : public FloorTest {
protected:
    void SetUp() override {
        FloorTest::SetUp();
        PlayerPrefs::DeleteAll();
    }
    void TearDown() override {
        PlayerPrefs::DeleteAll();
        FloorTest::TearDown();
    }
};

TEST_F(WorkerSaveTest, SaveWritesEveryLevelAndTheOwnActiveFlag) {
    zuWorker* w = AddWorker("kim", 0);
    w->_status._items[0].level.set(3);
    w->_status._items[2].level.set(7);
    shop->SetActive(false);  // the parent's state is not the worker's own flag
    w->Save();
    EXPECT_EQ(PlayerPrefs::GetInt16("Worker/kim/0/level", -1), 3);
    // The default of -1 tells a stored level 0 from a missing key.
    EXPECT_EQ(PlayerPrefs::GetInt16("Worker/kim/1/level", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt16("Worker/kim/2/level", -1), 7);
    EXPECT_TRUE(PlayerPrefs::GetBool("Worker/kim/isHired", false));
}

// Each worker starts with the opposite of its stored flag, so both outcomes must come from Load,
// which also switches the worker's object on or off.
TEST_F(WorkerSaveTest, LoadRestoresLevelsAndHiresOrDismissesByTheStoredFlag) {
    zuWorker* hired = AddWorker("lee", 0, false);
    zuWorker* dismissed = AddWorker("park", 200, true);
    PlayerPrefs::SetInt16("Worker/lee/1/level", 4);
    PlayerPrefs::SetBool("Worker/lee/isHired", true);
    PlayerPrefs::SetBool("Worker/park/isHired", false);
    hired->Load();
    dismissed->Load();
    EXPECT_EQ(hired->_status._items[1].level.value(), 4);
    EXPECT_TRUE(hired->isHired());
    EXPECT_TRUE(hired->gameObject().activeSelf());
    EXPECT_FALSE(dismissed->isHired());
    EXPECT_FALSE(dismissed->gameObject().activeSelf());
}

// With no keys stored, Load must fall back on what the worker already has and not on a fixed
// default.
TEST_F(WorkerSaveTest, AFreshStoreKeepsLevelZeroAndTheFlagAsPlaced) {
    zuWorker* placedHired = AddWorker("a", 0, true);
    zuWorker* placedIdle = AddWorker("b", 200, false);
    placedHired->Load();
    placedIdle->Load();
    for (const auto& item : placedHired->_status._items)
        EXPECT_EQ(item.level.value(), 0);
    EXPECT_TRUE(placedHired->isHired());
    EXPECT_FALSE(placedIdle->isHired());
}

TEST_F(WorkerSaveTest, AnUnreadableLevelStopsTheLevelsButTheFlagIsStillRead) {
    zuWorker* w = AddWorker("choi", 0, false);
    // The level in memory, 5, differs from the stored 9, so it shows whether item 2 was read.
    w->_status._items[2].level.set(5);
    PlayerPrefs::SetInt16("Worker/choi/0/level", 2);
    PlayerPrefs::SetString("Worker/choi/1/level", "broken");  // another type under the key
    PlayerPrefs::SetInt16("Worker/choi/2/level", 9);
    PlayerPrefs::SetBool("Worker/choi/isHired", true);
    // The error still reaches the caller, but only after the flag is read. A failed load thus
    // leaves a mix: item 0 is new, item 2 is old and the worker is hired.
    EXPECT_THROW(w->Load(), engine::SaveStoreTypeError);
    EXPECT_EQ(w->_status._items[0].level.value(), 2);
    EXPECT_EQ(w->_status._items[2].level.value(), 5) << "not read after the failure";
    EXPECT_TRUE(w->isHired());
}

TEST_F(WorkerSaveTest, SaveRoutineWritesTheValuesOfItsStartAllAtItsEnd) {
    zuWorker* w = AddWorker("han", 0);
    w->_status._items[0].level.set(1);
    engine::GameObject* runner = engine::GameObject::Create("Runner");
    // A coroutine needs a component to run on; a plain one on its own object is enough.
    auto* host = runner->AddComponent<engine::Component>();
    host->StartCoroutine(w->SaveRoutine());
    // The routine has already taken its values when this level changes, so the store must end up
    // with 1.
    w->_status._items[0].level.set(2);  // bought while the save runs
    engine::Engine::RunFor(0.5);
    EXPECT_FALSE(PlayerPrefs::HasKey("Worker/han/0/level")) << "staged, not yet written";
    // Three levels and the flag take 4 × 0.3 = 1.2 s, and 1.5 s have now passed in all.
    engine::Engine::RunFor(1.0);  // four writes 0.3 s apart
    EXPECT_EQ(PlayerPrefs::GetInt16("Worker/han/0/level", -1), 1);
    EXPECT_TRUE(PlayerPrefs::HasKey("Worker/han/isHired"));
}

}  // namespace
