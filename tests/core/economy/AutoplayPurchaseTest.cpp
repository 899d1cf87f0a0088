#include <gtest/gtest.h>

#include "core/autoplay/zuAutoplay.h"
#include "tests/core/economy/GameFixture.h"

namespace {

using AutoplayPurchaseTest = GameTest;

TEST_F(AutoplayPurchaseTest, BuysOnlyWhatTheListsOfferCheapestFirst) {
    AddMartWorker("w0", 0, true);
    zuWorker* second = AddMartWorker("w1", 200, false);
    using Purchase = zuAutoplay::Purchase;
    SetGold(9);
    EXPECT_EQ(zuAutoplay::BuyOne(*mart), Purchase::None);  // everything costs at least 10
    for (auto& item : mart->status()._items)
        item.level.set(item.maxLevel);  // the mart is complete
    for (auto& item : workers[0]->status()._items)
        item.level.set(10);  // so is the hired worker (maxLevel 10)
    SetGold(80999);
    EXPECT_EQ(zuAutoplay::BuyOne(*mart), Purchase::None);  // all at maximum; the hire costs 81000
    EXPECT_EQ(Gold(), "80999");

    mart->status()._items[3].level.set(5);  // 5 -> 6 costs 10
    workers[0]->status()._items[1].level.set(9);
    SetGold(81000 + 10);
    EXPECT_EQ(zuAutoplay::BuyOne(*mart), Purchase::Hire);  // the hire comes first
    EXPECT_TRUE(second->isHired());
    EXPECT_EQ(zuAutoplay::BuyOne(*mart), Purchase::MartUpgrade);  // a tie: the mart's item
    EXPECT_EQ(mart->status()._items[3].level.value(), 6);
    EXPECT_EQ(Gold(), "0");
    SetGold(1000000000);
    while (zuAutoplay::BuyOne(*mart) != Purchase::None) {
    }
    EXPECT_LE(mart->status()._items[3].level.value(), mart->status()._items[3].maxLevel);
    for (zuWorker* w : workers)
        for (auto& item : w->status()._items)
            EXPECT_LE(item.level.value(), item.maxLevel);
}

}  // namespace
