// The autoplay player buys only what the upgrade lists offer, through the economy's own
// operations: the next worker's hire as soon as it is affordable, else the cheapest upgrade
// below its maxLevel, never a row of a worker not hired yet.

#include <gtest/gtest.h>

#include "core/autoplay/zuAutoplay.h"
#include "core/economy/GlobalUtility.h"
#include "tests/core/economy/GameFixture.h"

namespace {

using Purchase = zuAutoplay::Purchase;

class AutoplayTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        first = AddMartWorker("first", -200, true);
        second = AddMartWorker("second", 200, false);
    }
    // Every level at its maximum; with hireAll also every worker hired (nothing to hire).
    void MaxOut(bool hireAll = false) {
        if (hireAll) second->set_isHired(true);
        for (zuMartStatusItem& item : mart->status()._items)
            item.level.set(item.maxLevel);
        for (zuWorker* w : {first, second})
            for (auto& row : w->status()._items)
                row.level.set(row.maxLevel);
    }
    BigInteger HireCost() const {
        return GlobalUtility::GetHireCost(mart->status().primaryHireCost,
                                          mart->status().hireCostPerAmount, mart->workerCount());
    }

    zuWorker* first = nullptr;
    zuWorker* second = nullptr;
};

TEST_F(AutoplayTest, NothingAffordableBuysNothing) {
    SetGold(9);  // every level-0 price is at least 10
    EXPECT_EQ(zuAutoplay::BuyOne(*mart), Purchase::None);
    EXPECT_EQ(Gold(), "9");
    EXPECT_EQ(mart->status()._items[0].level.value(), 0);
}

TEST_F(AutoplayTest, TheHireComesFirstWhenItIsAffordable) {
    gold->setValue(HireCost());  // exactly enough; cheaper upgrades wait
    EXPECT_EQ(zuAutoplay::BuyOne(*mart), Purchase::Hire);
    EXPECT_TRUE(second->isHired());
    EXPECT_EQ(Gold(), "0");
}

TEST_F(AutoplayTest, AnItemNotBoughtYetIsBoughtAndABoughtOneUpgraded) {
    MaxOut(true);
    mart->status()._items[3].level.set(0);
    SetGold(1000000);
    EXPECT_EQ(zuAutoplay::BuyOne(*mart), Purchase::MartBuy);
    EXPECT_EQ(mart->status()._items[3].level.value(), 1);
    EXPECT_EQ(Shown(3), "1000") << "bought through TryBuy, which reveals the decoration";
    EXPECT_EQ(zuAutoplay::BuyOne(*mart), Purchase::MartUpgrade);
    EXPECT_EQ(mart->status()._items[3].level.value(), 2);
}

TEST_F(AutoplayTest, TheCheapestOfTheOfferedUpgradesGoesFirst) {
    MaxOut(true);
    // Two mart items and a worker row one level below their maximum, at different prices.
    auto belowMax = [](auto& item, std::int32_t costPerLevel) {
        item.maxLevel = 30;
        item.level.set(29);
        item.costPerLevel = costPerLevel;
    };
    zuMartStatusItem& dear = mart->status()._items[1];
    zuMartStatusItem& cheap = mart->status()._items[3];
    auto& row = first->status()._items[2];
    belowMax(dear, 300000);
    belowMax(cheap, 100000);
    belowMax(row, 200000);
    const BigInteger cheapest = mart->GetUpgradeCost(3);
    ASSERT_LT(cheapest, first->GetUpgradeCost(2));
    ASSERT_LT(first->GetUpgradeCost(2), mart->GetUpgradeCost(1));

    gold->setValue(mart->GetUpgradeCost(1) * BigInteger(3));
    EXPECT_EQ(zuAutoplay::BuyOne(*mart), Purchase::MartUpgrade);
    EXPECT_EQ(cheap.level.value(), cheap.maxLevel);
    EXPECT_EQ(zuAutoplay::BuyOne(*mart), Purchase::WorkerUpgrade);
    EXPECT_EQ(row.level.value(), row.maxLevel);
    EXPECT_EQ(zuAutoplay::BuyOne(*mart), Purchase::MartUpgrade);
    EXPECT_EQ(dear.level.value(), dear.maxLevel);
}

TEST_F(AutoplayTest, NothingPastMaxLevelAndNoRowOfAWorkerNotHired) {
    MaxOut();
    // The second worker's rows are cheap and the gold is plenty, but it is not hired: only
    // its hire is on offer, and the hire costs more than the gold.
    second->status()._items[0].level.set(0);
    gold->setValue(HireCost() - BigInteger(1));
    EXPECT_EQ(zuAutoplay::BuyOne(*mart), Purchase::None);
    EXPECT_EQ(second->status()._items[0].level.value(), 0);

    gold->setValue(HireCost() * BigInteger(1000));
    EXPECT_EQ(zuAutoplay::BuyOne(*mart), Purchase::Hire);
    EXPECT_EQ(zuAutoplay::BuyOne(*mart), Purchase::WorkerUpgrade);  // its row, now offered
    EXPECT_EQ(second->status()._items[0].level.value(), 1);

    second->status()._items[0].level.set(second->status()._items[0].maxLevel);
    const std::string left = Gold();
    EXPECT_EQ(zuAutoplay::BuyOne(*mart), Purchase::None) << "everything is at its maximum";
    EXPECT_EQ(Gold(), left);
    for (const zuMartStatusItem& item : mart->status()._items)
        EXPECT_EQ(item.level.value(), item.maxLevel);
}

TEST_F(AutoplayTest, ThePlayerTapsAtItsPaceAndBuysAsSoonAsTheGoldAllows) {
    MaxOut();
    mart->status()._items[2].level.set(0);
    SetGold(0);
    auto* player =
        engine::GameObject::Create("Autoplay")->AddConfigured<zuAutoplay>([](zuAutoplay& a) {
            a._tapsPerSecond = 4;
        });
    engine::Engine::RunFor(5);
    EXPECT_NEAR(static_cast<double>(player->taps()), 20, 1);
    EXPECT_EQ(player->purchases(), 0);
    EXPECT_LT(player->firstPurchaseAt(), 0);

    gold->setValue(mart->GetUpgradeCost(2, 0));
    engine::Engine::RunFrames(1);
    EXPECT_EQ(player->purchases(), 1);
    EXPECT_EQ(mart->status()._items[2].level.value(), 1);
    EXPECT_NEAR(player->firstPurchaseAt(), 5, 0.05);
}

}  // namespace
