/*
 * Sells customers both by direct calls to Sell and through the auto-sell loop, and checks the
 * gold, the line and the timing. The direct tests leave the loop off and run frames until the head
 * has arrived. The loop tests switch it on, and SalesDuring keeps the line filled and derives the
 * number of sales from the gold gained. That works because the fixture's base price is 1000 with
 * no crits, so one sale adds exactly 1000.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/economy/GlobalUtility.h"
#include "tests/core/worker/WorkerFixture.h"

namespace {

class WorkerSellTest : public WorkerTest {};

TEST_F(WorkerSellTest, SalePriceFollowsRipOffCritsAndThePurpleJar) {
    struct Case {
        std::string what;
        int base;
        float ripOff, workerCrit, statusCritBonus;
        bool purpleJar;
        const char* gold;
        bool crit;
    };
    // The effects multiply: rip-off 0.25 and a crit give 1000 × 1.25 × 2 = 2500, and a crit under
    // the purple jar gives 1000 × 2 × 1.5 = 3000. The base of 1001 shows the jar's half coin being
    // cut off.
    const std::vector<Case> cases = {
        {"rip-off 0.25 on 1000", 1000, 0.25f, 0, 0, false, "1250", false},
        {"a crit pays double by default", 1000, 0.25f, 1, 0, false, "2500", true},
        {"a crit chance above 1 is always a crit", 1000, 0, 3, 0, false, "2000", true},
        {"crit bonus upgrades multiply", 1000, 0, 1, 0.5f, false, "3000", true},
        {"purple jar 1.5 on 1001", 1001, 0, 0, 0, true, "1501", false},
        {"purple jar on a crit", 1000, 0, 1, 0, true, "3000", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new floor and an empty wallet for each case, so the gold at the end is that of a
        // single sale. SetUp also creates a new game and mart, so everything below must be set
        // after it.
        TearDown();
        SetUp();
        game->_sellPriceMultiplier = 1.5f;
        SetBasePrice(c.base);
        mart->status()._items[zuMartStatus::kCritBonus].primaryValue = c.statusCritBonus;
        zuWorker* w = AddMartWorker("w", 0, true, false);
        w->_status._items[zuWorkerStatus::kRipOff].primaryValue = c.ripOff;
        w->_status._items[zuWorkerStatus::kCrit].primaryValue = c.workerCrit;
        if (c.purpleJar) {
            game->AddFreePurpleJar(1);
            game->PurpleJar();
            ASSERT_EQ(game->sellPriceMultiplier(), 1.5f);
        }
        Queue(w);
        Frames(1);
        // Starts as the opposite of the expected value, so GetSellPrice must really write it.
        // Asking for the price sells nothing and leaves the wallet alone.
        bool isCrit = !c.crit;
        EXPECT_EQ(w->GetSellPrice(true, isCrit) > BigInteger(0), true);
        EXPECT_EQ(isCrit, c.crit);
        ASSERT_NE(w->Sell(), nullptr);
        EXPECT_EQ(gold(), BigInteger::Parse(c.gold));
        EXPECT_EQ(wallet().totalIncome.value(), BigInteger::Parse(c.gold)) << "a sale is income";
    }
}

TEST_F(WorkerSellTest, WithoutCritTheActBonusStillCountsEvenAfterItsTimer) {
    zuWorker* w = AddMartWorker("w", 0, true, false);
    bool isCrit = true;
    EXPECT_EQ(w->GetSellPrice(true, isCrit), BigInteger(1000));
    EXPECT_FALSE(isCrit);
    // A chance of 1 makes the act-bonus crit certain.
    game->_actBonusCritProperty = 1;
    game->Act();  // raises the act-bonus crit for a tenth of a second
    EXPECT_EQ(w->GetSellPrice(true, isCrit), BigInteger(2000));
    EXPECT_TRUE(isCrit);
    // The first argument decides whether the act bonus counts: with false the same worker has no
    // crit chance left and the price is 1000 again.
    EXPECT_EQ(w->GetSellPrice(false, isCrit), BigInteger(1000));
    EXPECT_FALSE(isCrit);
}

TEST_F(WorkerSellTest, NoQueueOrAHeadNotYetArrivedSellsNothing) {
    // Replaces the fixture's almost instant walk, so that there is time to try a sale before the
    // customer arrives.
    mart->property().moveDuration = 1;
    zuWorker* w = AddMartWorker("w", 0, true, false);
    EXPECT_EQ(w->Sell(), nullptr) << "an empty line";
    zuCustomer* c = Queue(w);
    EXPECT_EQ(w->Sell(), nullptr) << "still walking to the counter";
    EXPECT_EQ(gold(), BigInteger(0));
    Frames(61);
    EXPECT_EQ(w->Sell(), c);
    // The failed sale must leave the gold at the 1000 earned just before.
    w->_manageQueue = nullptr;
    EXPECT_EQ(w->Sell(), nullptr) << "no queue";
    EXPECT_EQ(gold(), BigInteger(1000));
}

TEST_F(WorkerSellTest, ASaleTakesTheHeadAndTheLineStepsUp) {
    zuWorker* w = AddMartWorker("w", 0, true, false);
    zuCustomer* first = Queue(w);
    zuCustomer* second = Queue(w);
    Frames(2);
    EXPECT_EQ(w->Sell(), first);
    zuCustomerQueue* q = w->manageQueue();
    EXPECT_EQ(q->Count(), 1);
    EXPECT_EQ(q->Peek(), second);
    // No Round is called here: Sell itself must send the rest of the line forward.
    Frames(2);
    EXPECT_EQ(second->rectTransform()->anchoredPosition(), (engine::Vector2{0, 0}));
    EXPECT_TRUE(q->IsReady());
}

// Counts sales while the line is kept full.
class SellingLoopTest : public WorkerSellTest {
protected:
    int SalesDuring(zuWorker* w, double seconds) {
        const BigInteger before = gold();
        // Assumes 60 frames a second; adding 0.5 rounds to the nearest frame, so 0.5 s gives 30
        // and 20 s gives 1200.
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int f = 0; f < frames; ++f) {
            // Topped up before each frame, so the cooldown alone limits the sales and not the
            // supply of customers.
            while (w->manageQueue()->Count() < 3)
                Queue(w);
            Frames(1);
        }
        // Right only while a sale pays exactly 1000; a crit, a rip-off or a purple jar would be
        // counted as extra sales.
        return static_cast<int>(((gold() - before) / BigInteger(1000)).ToInt64());
    }
};

TEST_F(SellingLoopTest, CooldownIsTheIntervalOverQuickAndTheGoldJar) {
    zuWorker* w = AddMartWorker("w", 0, true, true);
    w->_property.sellInterval = 3;
    w->_status._items[zuWorkerStatus::kQuick].primaryValue = 0.5f;  // cooldown 2 s
    Frames(1);
    ASSERT_TRUE(w->isAutoSelling());
    // Taking the first, immediate sale out of the count starts the next window just after a sale,
    // so 20 s at 2 s apart give exactly 10.
    SalesDuring(w, 0.5);  // the first sale, as soon as the line is there
    EXPECT_EQ(SalesDuring(w, 20), 10);
    game->_accelMultiplier = 2;
    game->AddFreeGoldJar(1);
    game->GoldJar();
    ASSERT_EQ(game->accelMultiplier(), 2);
    // The jar takes effect at the next sale that is due; then one sale a second.
    SalesDuring(w, 2);
    // The cooldown is now 3 / 1.5 / 2 = 1 s.
    EXPECT_EQ(SalesDuring(w, 20), 20);
}

TEST_F(SellingLoopTest, AQuickUpgradeTakesEffectAtTheNextDueSale) {
    zuWorker* w = AddMartWorker("w", 0, true, true);
    w->_property.sellInterval = 3;
    w->_status._items[zuWorkerStatus::kQuick].valuePerLevel = 0.5f;
    SalesDuring(w, 0.5);
    EXPECT_EQ(SalesDuring(w, 12), 4) << "3 s apart";
    w->_status._items[zuWorkerStatus::kQuick].level.set(1);  // quick 0.5: 2 s apart
    // Lets the cooldown already running end, so that the next window holds only sales at the new
    // pace: 12 / 2 = 6.
    SalesDuring(w, 3);
    EXPECT_EQ(SalesDuring(w, 12), 6);
}

TEST_F(SellingLoopTest, AnEmptyLineKeepsTheTimerSoTheNextCustomerIsServedAtOnce) {
    zuWorker* w = AddMartWorker("w", 0, true, true);
    w->_property.sellInterval = 3;
    // Longer than the 3 s interval, so a sale is already due when the first customer comes.
    Frames(300);  // nobody to serve for 5 s
    EXPECT_EQ(gold(), BigInteger(0));
    Queue(w);
    Frames(2);
    EXPECT_EQ(gold(), BigInteger(1000));
    Queue(w);
    // Just short of the 180 frames that 3 s take; the 12 frames after it go past them.
    Frames(170);
    EXPECT_EQ(gold(), BigInteger(1000)) << "the cooldown runs again after a sale";
    Frames(12);
    EXPECT_EQ(gold(), BigInteger(2000));
}

TEST_F(SellingLoopTest, AnUnhiredWorkerDoesNotSellAndHiringStartsTheLoop) {
    // Selling is switched on, but the loop must not run while the worker is unhired.
    zuWorker* w = AddMartWorker("w", 0, false, true);
    Frames(2);
    EXPECT_FALSE(w->isAutoSelling());
    w->set_isHired(true);
    EXPECT_TRUE(w->gameObject().activeSelf());
    Frames(2);
    EXPECT_TRUE(w->isAutoSelling());
    Queue(w);
    Frames(2);
    EXPECT_EQ(gold(), BigInteger(1000));
    // Dismissed by a load and hired again: it sells again.
    w->set_isHired(false);
    EXPECT_FALSE(w->isAutoSelling());
    w->set_isHired(true);
    // Over 3 s with an empty line, so a sale is due again and the next customer is served within
    // two frames.
    Frames(200);
    Queue(w);
    Frames(2);
    EXPECT_EQ(gold(), BigInteger(2000));
    // The worker stays hired; only the loop ends, so the customer queued next is never served.
    w->StopAutoSell();
    EXPECT_FALSE(w->isAutoSelling());
    Queue(w);
    Frames(200);
    EXPECT_EQ(gold(), BigInteger(2000));
}

TEST_F(WorkerSellTest, TheGoldJarSpeedsUpEveryWalk) {
    mart->property().moveDuration = 1;
    zuWorker* w = AddMartWorker("w", 0, true, false);
    game->_accelMultiplier = 2;
    game->AddFreeGoldJar(1);
    game->GoldJar();
    zuCustomer* c = Queue(w);
    // The factor of 2 cuts the walk to 0.5 s, which is 30 frames: not there after 29, arrived
    // after 31. The jar is used before the customer is queued, so the whole walk runs at the
    // higher speed.
    Frames(29);
    EXPECT_FALSE(c->isReady());
    Frames(2);
    EXPECT_TRUE(c->isReady()) << "half of the 1 s walk";
}

TEST_F(WorkerSellTest, IncomePerMinuteOfAHiredWorkerOnly) {
    SetBasePrice(100);
    zuWorker* hired = AddMartWorker("a", 0, true, false);
    zuWorker* idle = AddMartWorker("b", 200, false, false);
    hired->_property.sellInterval = 3;
    // 1998 and not 2000, because a third of a sale per second is counted as 333 thousandths.
    EXPECT_EQ(GlobalUtility::GetSellPricePerMinute(*mart, hired), BigInteger(1998));
    EXPECT_EQ(GlobalUtility::GetSellPricePerMinute(*mart, idle), BigInteger(0));
    EXPECT_EQ(GlobalUtility::GetSellPricePerMinute(*mart, nullptr), BigInteger(0));
    // A crit chance of 1 or more: every sale is critical, yet the expected factor is uncapped.
    hired->_status._items[zuWorkerStatus::kCrit].primaryValue = 1.5f;
    // The expected factor is 1 + 1.5 × 1 = 2.5, so 1998 × 2.5 = 4995, although a real crit pays
    // only double.
    EXPECT_EQ(GlobalUtility::GetSellPricePerMinute(*mart, hired), BigInteger(4995));
}

}  // namespace
