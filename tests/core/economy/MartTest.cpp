/*
 * Checks the mart's economy on the shared game fixture: selling prices, purchases, hiring, saved
 * levels, income per minute and the decorations that show an item's level. Most tests set gold or
 * a level, call one mart operation, then compare gold, level and visible objects together, so a
 * half-applied purchase is noticed. Shown gives an item's objects as digits, 1 for visible, in
 * list order. The object count rule is tested apart on a bare status item with no mart behind it.
 */
#include <gtest/gtest.h>

#include "core/economy/GlobalUtility.h"
#include "platform/save/PlayerPrefs.h"
#include "tests/core/economy/GameFixture.h"

using engine::PlayerPrefs;

namespace {

using MartTest = GameTest;

// The per-level value of 2.5 is held as thousandths and the division drops the rest: 7500 / 1000
// gives 7, not 7.5 or 8. Level 0 leaves the base price of 10.
TEST_F(MartTest, SellPriceRoundsThePerLevelValueInFixedPoint) {
    mart->status()._items[0].level.set(3);  // round(2500) × 3 / 1000 = 7, plus 10
    EXPECT_EQ(mart->status().sellPrice().ToString(), "17");
    mart->status()._items[0].level.set(0);
    EXPECT_EQ(mart->status().sellPrice().ToString(), "10");
}

struct CountCase {
    std::int16_t level;
    std::int32_t count;
};

class ObjectCount : public testing::TestWithParam<CountCase> {};

// The count is level × objects / maxLevel, rounded up, so the first level already shows something:
// 1 × 4 / 8 = 0.5 gives 1, and 3 × 4 / 8 = 1.5 gives 2. Level 12 would give 6 and is held at the 4
// objects there are.
TEST_P(ObjectCount, IsTheShareOfTheObjectsForTheLevelRoundedUp) {
    zuMartStatusItem item;
    item.maxLevel = 8;
    // The entries stay empty: the count needs the length of the list, not the objects.
    item.pnObjects.resize(4);
    item.level.set(GetParam().level);
    EXPECT_EQ(item.objectCount(), GetParam().count) << "level " << GetParam().level;
}

INSTANTIATE_TEST_SUITE_P(FourObjectsMaxLevel8, ObjectCount,
                         testing::Values(CountCase{0, 0}, CountCase{1, 1}, CountCase{2, 1},
                                         CountCase{3, 2}, CountCase{8, 4},
                                         // past maxLevel (purchases do not check it): never
                                         // beyond the list
                                         CountCase{12, 4}));

// Both kinds get the same count from their level. Single shows just the object at count - 1,
// Additive shows all objects below the count.
TEST_F(MartTest, SingleItemsReplaceTheirObjectAndAdditiveOnesAccumulate) {
    SetGold(1000000);
    ASSERT_TRUE(mart->TryBuy(3));  // Single
    ASSERT_TRUE(mart->TryBuy(1));  // Additive
    EXPECT_EQ(Shown(3), "1000");
    EXPECT_TRUE(mart->status()._items[3].activateRoot->activeSelf());
    // The purchase left both at level 1; two upgrades bring them to 3, where the count becomes 2.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(mart->TryUpgrade(3));
        ASSERT_TRUE(mart->TryUpgrade(1));
    }
    EXPECT_EQ(Shown(3), "0100");   // level 3: object 0 hidden, object 1 shown
    EXPECT_EQ(Shown(1), "1100");   // level 3: object 1 shown, object 0 kept
    for (int i = 0; i < 9; ++i) {  // to level 12, past maxLevel: the last object stays
        ASSERT_TRUE(mart->TryUpgrade(3));
        ASSERT_TRUE(mart->TryUpgrade(1));
    }
    EXPECT_EQ(Shown(3), "0001");
    EXPECT_EQ(Shown(1), "1111");
}

TEST_F(MartTest, UpgradeWithExactlyTheCostLeavesZeroGold) {
    zuMartStatusItem& item = mart->status()._items[0];
    item.level.set(10);
    const BigInteger cost = mart->GetUpgradeCost(0);
    EXPECT_EQ(cost.ToString(), "15");
    gold->setValue(cost);
    // Read after the gold is set, because that gain itself raises the total income. Read earlier,
    // it would differ even if the upgrade were correct.
    const std::string income = game->player()->status().totalIncome.text();
    ASSERT_TRUE(mart->TryUpgrade(0));
    EXPECT_EQ(Gold(), "0");
    EXPECT_EQ(item.level.value(), 11);
    EXPECT_EQ(game->player()->status().totalIncome.text(), income);  // spending is no income
}

// A refused purchase must leave all its traces untouched: level, objects, the activate root and
// the gold.
TEST_F(MartTest, APurchaseTheGoldCannotPayChangesNothing) {
    SetGold(9);  // every item costs at least 10
    EXPECT_FALSE(mart->TryBuy(2));
    EXPECT_FALSE(mart->TryUpgrade(2));
    EXPECT_EQ(mart->status()._items[2].level.value(), 0);
    EXPECT_EQ(Shown(2), "0000");
    EXPECT_FALSE(mart->status()._items[2].activateRoot->activeSelf());
    EXPECT_EQ(Gold(), "9");
}

// The cost of -1 is a marker, not a price. Any amount of gold would cover it, so buying and
// upgrading have to refuse the index rather than rely on the gold check.
TEST_F(MartTest, AnIndexThatIsNoItemCostsMinusOneAndBuysNothing) {
    SetGold(1000000);
    EXPECT_EQ(mart->GetUpgradeCost(5).ToString(), "-1");
    EXPECT_EQ(mart->GetUpgradeCost(-1).ToString(), "-1");
    EXPECT_FALSE(mart->TryBuy(5));
    EXPECT_FALSE(mart->TryUpgrade(-1));
    EXPECT_EQ(Gold(), "1000000");
    // The level argument overrides the current level.
    EXPECT_EQ(mart->GetUpgradeCost(0, 100).ToString(), "1036807");
}

// The price depends on how many workers are active, not on which one is hired. With one active it
// is 81000, with two 6400001000; both fit 80000^n + 1000 for n active workers. One gold less than
// the price must change neither the worker nor the count.
TEST_F(MartTest, HiringTakesTheCostForTheActiveWorkersAndPricesTheNextHire) {
    AddMartWorker("w0", 0, true);
    zuWorker* second = AddMartWorker("w1", 200, false);
    SetGold(80999);
    EXPECT_FALSE(mart->TryHire(*second));
    EXPECT_FALSE(second->isHired());
    EXPECT_EQ(mart->workerCount(), 1);
    SetGold(81000);
    EXPECT_TRUE(mart->TryHire(*second));
    EXPECT_TRUE(second->gameObject().activeSelf());
    EXPECT_EQ(mart->workerCount(), 2);
    EXPECT_EQ(Gold(), "0");
    EXPECT_EQ(mart->status().hireCost.text(), "6400001000");
}

// Stored levels are not taken as they are: 50 is cut to 30 and -7 becomes 0. The objects then
// follow the corrected level, so item 0 shows its last object and item 4 none.
TEST_F(MartTest, LoadCutsLevelsToMaxLevelAndRevealsTheirObjects) {
    PlayerPrefs::SetInt16(mart->levelKey(0), 50);  // maxLevel 30
    PlayerPrefs::SetInt16(mart->levelKey(1), 3);   // Additive
    PlayerPrefs::SetInt16(mart->levelKey(3), 5);   // Single
    PlayerPrefs::SetInt16(mart->levelKey(4), -7);  // a broken save: not bought
    // Starts from zero so that a refund for the 20 levels cut off would show.
    SetGold(0);
    mart->Load();
    EXPECT_EQ(mart->status()._items[0].level.value(), 30);
    EXPECT_EQ(Gold(), "0");  // nothing refunded for mart items
    EXPECT_EQ(Shown(0), "0001");
    EXPECT_EQ(Shown(1), "1100");
    EXPECT_EQ(Shown(3), "0010");
    EXPECT_TRUE(mart->status()._items[3].activateRoot->activeSelf());
    EXPECT_EQ(mart->status()._items[4].level.value(), 0);
    EXPECT_EQ(Shown(4), "0000");
}

// Items are read in order, and the wrong type at item 1 ends the reading there. The objects are
// still revealed for all items before the exception leaves Load, so the screen matches the levels
// in memory.
TEST_F(MartTest, AStoreFailureStopsReadingRevealsAndIsPassedOn) {
    PlayerPrefs::SetInt16(mart->levelKey(0), 4);
    PlayerPrefs::SetString(mart->levelKey(1), "three");  // another type under the key
    PlayerPrefs::SetInt16(mart->levelKey(2), 6);
    // Differs from the stored 6, which tells an item that was not read from one that was.
    mart->status()._items[2].level.set(1);
    EXPECT_THROW(mart->Load(), engine::SaveStoreTypeError);
    EXPECT_EQ(mart->status()._items[0].level.value(), 4);
    EXPECT_EQ(mart->status()._items[2].level.value(), 1);  // not read: keeps its level
    EXPECT_EQ(Shown(0), "1000");
    EXPECT_EQ(Shown(2), "1000");  // revealed for the level as it stands
}

TEST_F(MartTest, SaveWritesEveryLevelUnderTheMartsSaveName) {
    mart->status()._items[2].level.set(6);
    mart->Save();
    // The default of -1 tells a level written as 0 from a key that was never written.
    EXPECT_EQ(PlayerPrefs::GetInt16("Mart/testmart/2/level", -1), 6);
    EXPECT_EQ(PlayerPrefs::GetInt16("Mart/testmart/0/level", -1), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("Mart/testmart/5/level"));
}

TEST_F(MartTest, IncomePerMinuteSumsTheHiredWorkers) {
    // Base price 100, sell interval 3, no crit: round(1 / 3 × 1000) = 333 sales per 1000 s;
    // 100 × 60 × 333 × 1000 / 1000000 = 1998 per worker.
    mart->status()._items[0].primaryValue = 100;
    mart->status()._items[0].valuePerLevel = 0;
    mart->status()._items[3].valuePerLevel = 0;
    AddMartWorker("w0", 0, true);
    AddMartWorker("w1", 200, true);
    AddMartWorker("w2", 400, false);  // not hired: adds nothing
    std::vector<std::string> seen;
    // Subscribing calls the observer at once, which is where the first "0" comes from. The refresh
    // then publishes the sum after each hired worker, so an observer must not take the first
    // change as the final total.
    auto watch = mart->totalIncomeReactive().Subscribe(
        [&](const BigInteger& v) { seen.push_back(v.ToString()); });
    mart->RefreshTotalIncomePerMinute();
    EXPECT_EQ(mart->totalIncomePerMinute().ToString(), "3996");
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "1998", "3996"}));  // partial sums show
    bool crit = false;
    EXPECT_EQ(GlobalUtility::GetSellPricePerMinute(*mart, workers[2]).ToString(), "0");
    EXPECT_EQ(GlobalUtility::GetSellPricePerMinute(*mart, nullptr).ToString(), "0");
    EXPECT_EQ(workers[0]->GetSellPrice(false, crit).ToString(), "100");
}

// Objects are looked up as Deco, item number, then object number below the given root. Those found
// are kept and the others created, so a partly designed floor is completed without duplicates.
TEST_F(MartTest, DecorationsAreBoundByTheirPathsAndMadeWhereMissing) {
    engine::GameObject* floor = engine::GameObject::CreateUI("Floor");
    engine::GameObject* deco = engine::GameObject::CreateUI("Deco0", floor);
    engine::GameObject* placed = engine::GameObject::CreateUI("1", deco);  // the designer's own
    mart->BindDecorations(*floor);
    const zuMartStatusItem& item = mart->status()._items[0];
    EXPECT_EQ(item.activateRoot.get(), deco);
    EXPECT_EQ(item.pnObjects[1].get(), placed);
    ASSERT_TRUE(item.pnObjects[0]);
    EXPECT_EQ(item.pnObjects[0]->path(), "Floor/Deco0/0");
    EXPECT_FALSE(item.pnObjects[0]->activeSelf());  // made hidden until bought
    EXPECT_EQ(mart->status()._items[4].pnObjects[3]->path(), "Floor/Deco4/3");
    SetGold(100);
    ASSERT_TRUE(mart->TryBuy(0));
    // Active in the hierarchy means that the parents are active too, so the purchase has to switch
    // on the item's root as well as the object.
    EXPECT_TRUE(item.pnObjects[0]->activeInHierarchy());
}

}  // namespace
