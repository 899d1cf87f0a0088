// The greedy player: the offer with the best income gain per gold by the game's own formula,
// bought once the gold reaches it (it saves rather than spend on a worse offer), never an
// offer that adds nothing; the gain it expects is what the purchase then adds; jars used
// whenever stocked and idle.

#include <gtest/gtest.h>

#include "core/autoplay/zuAutoplay.h"
#include "core/autoplay/zuOffers.h"
#include "core/economy/GlobalUtility.h"
#include "tests/core/economy/GameFixture.h"

namespace {

using Purchase = zuAutoplay::Purchase;
using Kind = zuOffer::Kind;

class GreedyAutoplayTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        first = AddMartWorker("first", -200, true);
        second = AddMartWorker("second", 200, false);
        // Every offer closed but the ones a test opens again.
        second->set_isHired(true);
        for (zuMartStatusItem& item : mart->status()._items)
            item.level.set(item.maxLevel);
        for (zuWorker* w : {first, second})
            for (auto& row : w->status()._items)
                row.level.set(row.maxLevel);
    }
    // An item one level below its maximum, at a price set by costPerLevel.
    template <class Item>
    static void Open(Item& item, std::int32_t costPerLevel, float valuePerLevel) {
        item.maxLevel = 30;
        item.level.set(29);
        item.costPerLevel = costPerLevel;
        item.valuePerLevel = valuePerLevel;
    }

    zuWorker* first = nullptr;
    zuWorker* second = nullptr;
};

TEST_F(GreedyAutoplayTest, PicksTheBestGainPerGoldNotTheCheapestAndTheGainIsWhatThePurchaseAdds) {
    // A cheap row that adds a little and a dearer mart price that adds a lot more per gold.
    auto& cheapRow = first->status()._items[1];  // rip-off
    Open(cheapRow, 100000, 0.01f);
    zuMartStatusItem& price = mart->status()._items[0];
    Open(price, 150000, 20.0f);
    const BigInteger rowCost = first->GetUpgradeCost(1);
    const BigInteger priceCost = mart->GetUpgradeCost(0);
    ASSERT_LT(rowCost, priceCost);

    std::vector<zuOffer> offers = zuOffers::List(*mart);
    ASSERT_EQ(offers.size(), 2u);
    const BigInteger before = zuOffers::IncomePerMinute(*mart);
    const BigInteger priceGain = zuOffers::IncomeGain(*mart, offers[0]);
    const BigInteger rowGain = zuOffers::IncomeGain(*mart, offers[1]);
    ASSERT_GT(rowGain, BigInteger(0));
    ASSERT_GT(priceGain * rowCost, rowGain * priceCost) << "the dearer one is the better buy";
    // The evaluation put every level back.
    EXPECT_EQ(price.level.value(), 29);
    EXPECT_EQ(cheapRow.level.value(), 29);
    EXPECT_EQ(zuOffers::IncomePerMinute(*mart), before);

    const std::optional<zuOffer> best = zuAutoplay::BestValue(*mart);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->kind, Kind::MartUpgrade);
    EXPECT_EQ(best->item, 0);
    EXPECT_EQ(best->cost, priceCost);
    EXPECT_EQ(best->name(*mart), "mart.sellPrice");

    gold->setValue(priceCost + rowCost);
    EXPECT_EQ(zuAutoplay::BuyBestValue(*mart), Purchase::MartUpgrade);
    EXPECT_EQ(price.level.value(), 30);
    EXPECT_EQ(zuOffers::IncomePerMinute(*mart) - before, priceGain);
    EXPECT_EQ(gold->value(), rowCost);
    // Only the row is left, and the gold pays for it.
    EXPECT_EQ(zuAutoplay::BuyBestValue(*mart), Purchase::WorkerUpgrade);
    EXPECT_EQ(cheapRow.level.value(), 30);
    EXPECT_EQ(Gold(), "0");
}

TEST_F(GreedyAutoplayTest, SavesForTheBestOfferInsteadOfBuyingWhatItCannotAffordOrAWorseOne) {
    auto& cheapRow = first->status()._items[1];
    Open(cheapRow, 100000, 0.01f);
    zuMartStatusItem& price = mart->status()._items[0];
    Open(price, 150000, 20.0f);
    const BigInteger priceCost = mart->GetUpgradeCost(0);

    struct Case {
        BigInteger gold;
        Purchase expected;
        std::int16_t priceLevel;
    };
    const Case cases[] = {
        {BigInteger(0), Purchase::None, 29},
        {first->GetUpgradeCost(1), Purchase::None, 29},  // the worse offer only
        {priceCost - BigInteger(1), Purchase::None, 29},
        {priceCost, Purchase::MartUpgrade, 30},
    };
    for (const Case& c : cases) {
        price.level.set(29);
        gold->setValue(c.gold);
        SCOPED_TRACE(c.gold.ToString());
        EXPECT_EQ(zuAutoplay::BuyBestValue(*mart), c.expected);
        EXPECT_EQ(price.level.value(), c.priceLevel);
        EXPECT_EQ(cheapRow.level.value(), 29);
        EXPECT_EQ(gold->value(), c.expected == Purchase::None ? c.gold : BigInteger(0));
    }
}

TEST_F(GreedyAutoplayTest, OffersThatAddNothingToTheIncomeFormulaAreNeverChosen) {
    // Customer arrivals and walking speed: cheap, affordable, outside the formula.
    Open(mart->status()._items[2], 100, 0.1f);
    Open(mart->status()._items[4], 100, 0.1f);
    SetGold(1000000000);
    EXPECT_FALSE(zuAutoplay::BestValue(*mart));
    EXPECT_EQ(zuAutoplay::BuyBestValue(*mart), Purchase::None);
    EXPECT_EQ(Gold(), "1000000000");
    // The cheapest strategy still buys them.
    EXPECT_EQ(zuAutoplay::BuyOne(*mart), Purchase::MartUpgrade);
}

TEST_F(GreedyAutoplayTest, AHireIsValuedAtTheNewWorkersIncomeWithoutStartingIt) {
    second->set_isHired(false);
    const std::vector<zuOffer> offers = zuOffers::List(*mart);
    ASSERT_EQ(offers.size(), 1u);
    ASSERT_EQ(offers[0].kind, Kind::Hire);
    EXPECT_EQ(offers[0].name(*mart), "hire.second");
    EXPECT_EQ(offers[0].level, 2);
    const BigInteger gain = zuOffers::IncomeGain(*mart, offers[0]);
    EXPECT_GT(gain, BigInteger(0));
    EXPECT_FALSE(second->isHired());
    EXPECT_FALSE(second->gameObject().activeSelf()) << "the probe leaves the object alone";

    gold->setValue(offers[0].cost);
    EXPECT_EQ(zuAutoplay::BuyBestValue(*mart), Purchase::Hire);
    EXPECT_EQ(GlobalUtility::GetSellPricePerMinute(*mart, second), gain);
}

TEST_F(GreedyAutoplayTest, UsesAJarWhenStockedAndNoneOfItsKindRuns) {
    zuPlayerStatus& status = game->player()->status();
    status.purpleJar.setFreeAmount(2);
    status.goldJar.setFreeAmount(0);
    SetGold(0);
    auto* player = engine::GameObject::Create("Autoplay")->AddConfigured<zuAutoplay>(
        [](zuAutoplay& a) { a._strategy = zuAutoplay::Strategy::Greedy; });
    engine::Engine::RunFrames(2);
    EXPECT_TRUE(game->isPurpleJarActive());
    EXPECT_FALSE(game->isGoldJarActive()) << "none stocked";
    EXPECT_EQ(status.purpleJar.amount(), 1);
    engine::Engine::RunFor(5);
    EXPECT_EQ(status.purpleJar.amount(), 1) << "not while one runs";
    EXPECT_EQ(player->jarsUsed(), 1);
    EXPECT_NEAR(static_cast<double>(player->taps()), 15, 1) << "three a second by default";
}

TEST(AutoplayStrategy, NamesOnTheCommandLine) {
    EXPECT_EQ(zuAutoplay::StrategyNamed("cheapest"), zuAutoplay::Strategy::Cheapest);
    EXPECT_EQ(zuAutoplay::StrategyNamed("greedy"), zuAutoplay::Strategy::Greedy);
    for (const char* bad : {"", "Greedy", "greedy ", "best"})
        EXPECT_FALSE(zuAutoplay::StrategyNamed(bad)) << bad;
}

}  // namespace
