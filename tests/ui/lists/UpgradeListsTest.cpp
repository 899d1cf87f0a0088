// The mart and worker lists bound to the economy, played through the test driver.

#include <string>
#include <vector>

#include "core/economy/GlobalUtility.h"
#include "platform/ui/Text.h"
#include "tests/ui/lists/ListsFixture.h"
#include "ui/lists/zuUiWorkerItemRoot.h"

namespace {

// Level 0 asks for the purchase price of an item not yet bought. The default of -1 is passed on
// unchanged and is used below wherever the price of the next level from the item's present one is
// expected.
BigInteger Cost(zuMart& mart, int item, int level = -1) {
    return mart.GetUpgradeCost(item, level);
}

}  // namespace

TEST_F(ListsTest, BuyingAMartItemSwitchesItsEntryAndUpgradesStopAtMax) {
    mart->status()._items[0].maxLevel = 2;
    Open("btnMart");
    const std::string buy = At(kMartList, "Item0/pnBuy/btnBuy");
    const std::string upgrade = At(kMartList, "Item0/pnStatus/btnUpgrade");
    const BigInteger price = Cost(*mart, 0, 0);
    EXPECT_EQ(driver.ReadText(At(kMartList, "Item0/pnBuy/lbPrice")),
              zuUiAmount::Evaluate(price, 6, 1));
    EXPECT_TRUE(driver.IsShown(buy));
    EXPECT_FALSE(driver.IsShown(upgrade));
    const std::string income = At(kMartList, "pnTotalIncome/lbTotalIncome");
    const std::string incomeBefore = driver.ReadText(income).value_or("");

    struct Case {
        BigInteger gold;
        bool enabled;
    };
    for (const Case& c : {Case{price - BigInteger(1), false}, Case{price, true}}) {
        wallet().gold.setValue(c.gold);
        EXPECT_EQ(ButtonAt(buy)->interactable(), c.enabled) << c.gold.ToString();
    }
    const auto bought = driver.Click(buy);
    ASSERT_TRUE(bought) << bought.detail;
    EXPECT_EQ(wallet().gold.value(), BigInteger(0));
    EXPECT_FALSE(driver.IsShown(buy));
    EXPECT_TRUE(driver.IsShown(upgrade));
    EXPECT_EQ(driver.ReadText(At(kMartList, "Item0/pnStatus/lbLevel")), "Lv 1");
    EXPECT_EQ(driver.ReadText(upgrade), zuUiAmount::Evaluate(Cost(*mart, 0), 6, 1));
    EXPECT_FALSE(ButtonAt(upgrade)->interactable());  // no gold left
    // The income per minute follows the purchase though the worker list was never opened.
    const std::string incomeAfter = driver.ReadText(income).value_or("");
    EXPECT_NE(incomeAfter, incomeBefore);
    mart->RefreshTotalIncomePerMinute();
    EXPECT_EQ(driver.ReadText(income), incomeAfter) << "the income shown was stale";

    wallet().gold.setValue(Cost(*mart, 0));  // exactly the next level
    EXPECT_TRUE(ButtonAt(upgrade)->interactable());
    ASSERT_TRUE(driver.Click(upgrade));
    EXPECT_EQ(driver.ReadText(At(kMartList, "Item0/pnStatus/lbLevel")), "Lv 2");
    EXPECT_EQ(driver.ReadText(upgrade), "MAX");
    wallet().gold.setValue(BigInteger::Parse("1000000000000000000000000000000000000000"));
    EXPECT_FALSE(ButtonAt(upgrade)->interactable());
    EXPECT_EQ(driver.ReadText(upgrade), "MAX");
}

// Finds out which rows were redrawn by writing a marker into each level label and looking for the
// ones that lost it. Worker 0 has to be hired, as the rows belong to a hired worker's entry.
TEST_F(ListsTest, MartItemsRedrawOnlyTheWorkerRowsTheirEffectReaches) {
    Open("btnWorker");
    ASSERT_TRUE(mart->workers()[0]->isHired());
    struct Case {
        int martItem;
        int redrawnRow;  // -1: none
    };
    // Mart items 0, 1 and 3 reach worker rows 0, 1 and 2; items 2 and 4 reach no row, so all three
    // markers must survive.
    const Case cases[] = {{0, 0}, {1, 1}, {2, -1}, {3, 2}, {4, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.martItem);
        std::vector<engine::ui::Text*> levels;
        for (int r = 0; r < 3; ++r) {
            auto* label = driver.FindComponent<engine::ui::Text>(
                At(kWorkerList, "Worker0/pnStatus/Row" + std::to_string(r) + "/lbLevel"));
            ASSERT_NE(label, nullptr);
            label->set_text("stale");
            levels.push_back(label);
        }
        auto& level = mart->status()._items[static_cast<std::size_t>(c.martItem)].level;
        // No frames run between this change and the checks, so the redraw must happen inside set()
        // itself. The levels stay raised for the following cases, which only look at the markers
        // and at a freshly computed sum.
        level.set(static_cast<std::int16_t>(level.value() + 1));
        // Compares two conditions for each row: for mart item 3, row 2 must have lost the marker
        // while rows 0 and 1 still show it. A redraw too many fails just like a missing one.
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(levels[static_cast<std::size_t>(r)]->text() != "stale", r == c.redrawnRow)
                << r;
        if (c.redrawnRow >= 0) {
            BigInteger sum(0);
            for (const auto& w : mart->workers())
                sum = sum + GlobalUtility::GetSellPricePerMinute(*mart, w.get());
            EXPECT_EQ(mart->totalIncomePerMinute(), sum);  // recomputed with the new level
        }
    }
}

TEST_F(ListsTest, WorkersHiredBeforeTheLastCloseShowTheirRows) {
    zuWorker* second = mart->workers()[1].get();
    ASSERT_FALSE(second->isHired());
    // The worker was set up before this key existed, so the saved flag only takes effect through
    // the explicit Load. Both come before Open, so the list meets a worker that is already hired.
    // Worker 2 gets no key and must still offer its hire button.
    engine::PlayerPrefs::SetBool(second->hiredKey(), true);
    second->Load();
    Open("btnWorker");
    EXPECT_FALSE(driver.IsShown(At(kWorkerList, "Worker1/pnHire")));
    EXPECT_TRUE(driver.IsShown(At(kWorkerList, "Worker1/pnStatus/Row2/btnUpgrade")));
    EXPECT_EQ(
        driver.ReadText(At(kWorkerList, "Worker1/pnSellPrice/lbSellPrice")),
        zuUiAmount::Evaluate(GlobalUtility::GetSellPricePerMinute(*mart, second), 6, 1) + "/m");
    EXPECT_TRUE(driver.IsShown(At(kWorkerList, "Worker2/pnHire/btnHire")));
}

TEST_F(ListsTest, TheHireCostFollowsTheWorkersHiredNotASavedValue) {
    // Set before the menu opens, so the test shows that opening it replaces the stored 5 with the
    // cost worked out from the base cost, the step per worker and the current worker count.
    mart->status().hireCost.setValue(BigInteger(5));  // saved with another value
    Open("btnWorker");
    const BigInteger expected = GlobalUtility::GetHireCost(
        mart->status().primaryHireCost, mart->status().hireCostPerAmount, mart->workerCount());
    EXPECT_EQ(mart->status().hireCost.value(), expected);
    EXPECT_EQ(driver.ReadText(At(kWorkerList, "Worker1/pnHire/lbHireCost")),
              zuUiAmount::Evaluate(expected, 7, 2));
}

TEST_F(ListsTest, HiringShowsTheRowsAndTakesTheCost) {
    Open("btnWorker");
    const std::string hire = At(kWorkerList, "Worker1/pnHire/btnHire");
    // Read after Open, which brings the cost up to date, and kept as a copy because hiring changes
    // the value in the status.
    const BigInteger cost = mart->status().hireCost.value();
    wallet().gold.setValue(cost - BigInteger(1));
    EXPECT_FALSE(ButtonAt(hire)->interactable());
    // The 7 extra must be left over after hiring, which shows that exactly the cost was taken and
    // the wallet was not simply emptied.
    wallet().gold.setValue(cost + BigInteger(7));
    const auto hired = driver.Click(hire);
    ASSERT_TRUE(hired) << hired.detail;
    EXPECT_TRUE(mart->workers()[1]->isHired());
    EXPECT_EQ(wallet().gold.value(), BigInteger(7));
    EXPECT_TRUE(driver.IsShown(At(kWorkerList, "Worker1/pnStatus/Row0/btnUpgrade")));
    EXPECT_FALSE(driver.IsShown(At(kWorkerList, "Worker1/pnHire")));
    // The next worker's price is the new hire cost.
    EXPECT_EQ(driver.ReadText(At(kWorkerList, "Worker2/pnHire/lbHireCost")),
              zuUiAmount::Evaluate(mart->status().hireCost.value(), 7, 2));
    // Without this, the label check above would also pass if hiring left the price as it was.
    EXPECT_NE(mart->status().hireCost.value(), cost);
}

TEST_F(ListsTest, AWorkerRowUpgradesUntilMax) {
    zuWorker* first = mart->workers()[0].get();
    // Item 1 of the worker's status is the one shown in Row1. With a maximum of 1, a single
    // upgrade from level 0 reaches the end.
    first->status()._items[1].maxLevel = 1;
    Open("btnWorker");
    const std::string upgrade = At(kWorkerList, "Worker0/pnStatus/Row1/btnUpgrade");
    const BigInteger cost = first->GetUpgradeCost(1);
    wallet().gold.setValue(cost);
    const auto raised = driver.Click(upgrade);
    ASSERT_TRUE(raised) << raised.detail;
    EXPECT_EQ(first->status()._items[1].level.value(), 1);
    EXPECT_EQ(driver.ReadText(upgrade), "MAX");
    // A thousand times the price just paid, so the button can only be disabled because of the
    // maximum.
    wallet().gold.setValue(cost * BigInteger(1000));
    EXPECT_FALSE(ButtonAt(upgrade)->interactable());
}
