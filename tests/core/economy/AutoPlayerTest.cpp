#include <gtest/gtest.h>

#include "core/economy/zuAutoPlayer.h"
#include "tests/core/economy/GameFixture.h"

namespace {

using AutoPlayerTest = GameTest;

TEST_F(AutoPlayerTest, BuysOnlyWhatTheListsOfferCheapestFirst) {
    AddMartWorker("w0", 0, true);
    zuWorker* second = AddMartWorker("w1", 200, false);
    zuAutoPlayer player(*game);
    SetGold(9);
    EXPECT_FALSE(player.BuyOne());  // everything costs at least 10
    for (auto& item : mart->status()._items)
        item.level.set(item.maxLevel);  // the mart is complete
    for (auto& item : workers[0]->status()._items)
        item.level.set(10);  // so is the hired worker (maxLevel 10)
    SetGold(80999);
    EXPECT_FALSE(player.BuyOne());  // nothing below its maximum, and the hire costs 81000
    EXPECT_EQ(Gold(), "80999");

    mart->status()._items[3].level.set(5);  // 5 -> 6 costs 10
    workers[0]->status()._items[1].level.set(9);
    SetGold(81000 + 10);
    EXPECT_TRUE(player.BuyOne());  // the hire comes first
    EXPECT_TRUE(second->isHired());
    EXPECT_TRUE(player.BuyOne());
    EXPECT_EQ(mart->status()._items[3].level.value(), 6);
    EXPECT_EQ(Gold(), "0");
    EXPECT_EQ(player.hires(), 1);
    EXPECT_EQ(player.upgrades(), 1);
    SetGold(1000000000);
    player.BuyAll();
    EXPECT_LE(mart->status()._items[3].level.value(), mart->status()._items[3].maxLevel);
    for (zuWorker* w : workers)
        for (auto& item : w->status()._items)
            EXPECT_LE(item.level.value(), item.maxLevel);
}

}  // namespace
