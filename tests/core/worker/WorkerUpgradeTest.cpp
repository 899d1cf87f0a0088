/*
 * Drives a worker's upgrade purchase and the loading of its stored levels against the wallet. The
 * fixture adds one worker and gives its quick item fixed prices, so a test can compute an expected
 * cost on its own and compare both the level and the gold. Purchases go through TryUpgrade, while
 * the load tests write levels to PlayerPrefs first and then call Load, which caps them and pays
 * back the excess. Total income is compared before and after, because neither spending nor a
 * refund may change it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/economy/GlobalUtility.h"
#include "tests/core/worker/WorkerFixture.h"

namespace {

class WorkerUpgradeTest : public WorkerTest {
protected:
    zuWorker* worker = nullptr;
    void SetUp() override {
        WorkerTest::SetUp();
        worker = AddMartWorker("kim", 0, true, false);
        // The reference points into the worker's own status, so these prices are the ones that
        // GetUpgradeCost and TryUpgrade later read.
        zuWorkerStatusItem& quick = worker->_status._items[zuWorkerStatus::kQuick];
        quick.primaryCost = 500;
        quick.costPerLevel = 300;
    }
    // Prices the step from the given level to the next one, so CostAt(0) is what the first
    // purchase costs.
    BigInteger CostAt(int level) {
        const zuWorkerStatusItem& quick = worker->_status._items[zuWorkerStatus::kQuick];
        return GlobalUtility::GetUpgradeCost(quick.primaryCost, quick.costPerLevel, level);
    }
    void SetGold(const BigInteger& amount) { wallet().gold.setValue(amount); }
};

TEST_F(WorkerUpgradeTest, UpgradePaysTheCostOfTheCurrentLevel) {
    struct Case {
        std::string what;
        int level;
        int goldOffset;  // gold = cost + offset
        bool bought;
    };
    const std::vector<Case> cases = {
        {"exactly the cost", 0, 0, true},
        {"one short", 0, -1, false},
        {"plenty, at level 5", 5, 1000, true},
        {"one short at level 5", 5, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zuWorkerStatusItem& quick = worker->_status._items[zuWorkerStatus::kQuick];
        // Each case sets its own level, so a purchase in an earlier case has no effect on a later
        // one.
        quick.level.set(static_cast<std::int16_t>(c.level));
        const BigInteger cost = CostAt(c.level);
        // An ASSERT, because the gold for the case is derived from this cost and the checks below
        // mean nothing if the two disagree.
        ASSERT_EQ(worker->GetUpgradeCost(zuWorkerStatus::kQuick), cost);
        const BigInteger start = cost + BigInteger(c.goldOffset);
        SetGold(start);
        const BigInteger incomeBefore = wallet().totalIncome.value();
        EXPECT_EQ(worker->TryUpgrade(zuWorkerStatus::kQuick), c.bought);
        EXPECT_EQ(quick.level.value(), c.bought ? c.level + 1 : c.level);
        EXPECT_EQ(gold(), c.bought ? start - cost : start);
        EXPECT_EQ(wallet().totalIncome.value(), incomeBefore) << "spending is no income";
    }
}

// A cost of -1 is below the balance, so comparing gold with cost would not be enough to refuse the
// purchase. The unchanged balance at the end also shows that no -1 was "paid", which would have
// added one gold per call.
TEST_F(WorkerUpgradeTest, NoSuchItemCostsMinusOneAndIsNeverBought) {
    SetGold(BigInteger::Parse("1000000000000"));
    for (int index : {-1, 3, 100}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(worker->GetUpgradeCost(index), BigInteger(-1));
        EXPECT_FALSE(worker->TryUpgrade(index));
    }
    EXPECT_EQ(gold(), BigInteger::Parse("1000000000000"));
}

TEST_F(WorkerUpgradeTest, MaxLevelIsNotCheckedHere) {
    zuWorkerStatusItem& quick = worker->_status._items[zuWorkerStatus::kQuick];
    quick.maxLevel = 2;
    quick.level.set(2);
    // Exactly one step's worth of gold, so the purchase from level 2 to 3 goes through although
    // the maximum is 2.
    SetGold(CostAt(2));
    EXPECT_TRUE(worker->TryUpgrade(zuWorkerStatus::kQuick));
    EXPECT_EQ(quick.level.value(), 3);
}

TEST_F(WorkerUpgradeTest, StoredLevelsAboveTheMaximumAreRefundedWithoutCountingAsIncome) {
    zuWorkerStatusItem& quick = worker->_status._items[zuWorkerStatus::kQuick];
    quick.maxLevel = 10;
    // The number in the key is the item's index: 0 is read back through kQuick and 1 through
    // kRipOff.
    engine::PlayerPrefs::SetInt16("Worker/kim/0/level", 12);
    engine::PlayerPrefs::SetInt16("Worker/kim/1/level", 4);
    SetGold(BigInteger(777));
    const BigInteger incomeBefore = wallet().totalIncome.value();
    worker->Load();
    EXPECT_EQ(quick.level.value(), 10);
    EXPECT_EQ(worker->_status._items[zuWorkerStatus::kRipOff].level.value(), 4);
    // Level 12 over a maximum of 10 gives back two steps, the one bought at level 10 and the one
    // bought at level 11.
    EXPECT_EQ(gold(), BigInteger(777) + CostAt(10) + CostAt(11));
    EXPECT_EQ(wallet().totalIncome.value(), incomeBefore);
}

// The boundary of the refund: a level equal to the maximum has no step above it to pay back.
TEST_F(WorkerUpgradeTest, ALevelAtTheMaximumIsKeptAndNothingIsRefunded) {
    zuWorkerStatusItem& quick = worker->_status._items[zuWorkerStatus::kQuick];
    quick.maxLevel = 10;
    engine::PlayerPrefs::SetInt16("Worker/kim/0/level", 10);
    SetGold(BigInteger(5));
    worker->Load();
    EXPECT_EQ(quick.level.value(), 10);
    EXPECT_EQ(gold(), BigInteger(5));
}

TEST_F(WorkerUpgradeTest, ANegativeStoredLevelCountsAsNoneBought) {
    engine::PlayerPrefs::SetInt16("Worker/kim/0/level", -3);
    SetGold(BigInteger(5));
    worker->Load();
    EXPECT_EQ(worker->_status._items[zuWorkerStatus::kQuick].level.value(), 0);
    EXPECT_EQ(gold(), BigInteger(5));
}

TEST_F(WorkerUpgradeTest, ItemLevelObserversHearEachLevel) {
    std::vector<std::int16_t> quickSeen, critSeen;
    // Observers are matched to items by position. Subscribing reports the current level at once,
    // which is the leading 0 in both expected lists.
    worker->_status.Subscribe({[&](std::int16_t l) { quickSeen.push_back(l); }, [](std::int16_t) {},
                               [&](std::int16_t l) { critSeen.push_back(l); }});
    SetGold(BigInteger::Parse("1000000000"));
    worker->TryUpgrade(zuWorkerStatus::kQuick);
    worker->TryUpgrade(zuWorkerStatus::kQuick);
    worker->TryUpgrade(zuWorkerStatus::kCrit);
    EXPECT_EQ(quickSeen, (std::vector<std::int16_t>{0, 1, 2}));
    EXPECT_EQ(critSeen, (std::vector<std::int16_t>{0, 1}));
}

TEST_F(WorkerUpgradeTest, ObserverListsLongerThanTheItemsOrWithGapsAreRefused) {
    const auto any = [](std::int16_t) {};
    // Four observers are one more than the three accepted in the test above.
    EXPECT_THROW(worker->_status.Subscribe({any, any, any, any}), std::invalid_argument);
    EXPECT_THROW(worker->_status.Subscribe({any, nullptr}), std::invalid_argument);
}

}  // namespace
