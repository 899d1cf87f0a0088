// The shop list's prices, purchases and sold-out promotions, and the ad entry, over a stand-in
// hub whose answers the test gives.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/ui/lists/ListsFixture.h"
#include "ui/shop/zuUiAdItem.h"
#include "ui/shop/zuUiBillItemRoot.h"
#include "ui/shop/zuUiBillPricing.h"

// Table checks of the pricing functions on their own, without a shop: price text to number,
// description to jar count, price per jar, and the reference price as text.
TEST(ShopPricingTest, PricesJarsAndReferencePrices) {
    namespace p = zuUiBillPricing;
    struct PriceCase {
        const char* text;
        double value;
    };
    // Thousands commas are skipped and "$1.999" rounds to 2.0. Text with no number, empty text and
    // text that starts with a comma all give 0.
    for (const PriceCase& c : {PriceCase{"₩1,000", 1000}, PriceCase{"₩3,000", 3000},
                               PriceCase{"$1.999", 2.0}, PriceCase{"US$ 12.5", 12.5},
                               PriceCase{"free", 0}, PriceCase{"", 0}, PriceCase{", ₩1,000", 0}})
        EXPECT_EQ(p::PriceValue(c.text), c.value) << c.text;

    struct JarCase {
        const char* description;
        int jars;
    };
    // The numbers in a description are added up, so "30 + 5" counts as 35 jars.
    for (const JarCase& c :
         {JarCase{"10", 10}, JarCase{"30 + 5", 35}, JarCase{"10 + 2", 12}, JarCase{"no number", 0}})
        EXPECT_EQ(p::JarCount(c.description), c.jars) << c.description;

    struct UnitCase {
        double price;
        int jars;
        float unit;
    };
    // The rate is rounded to a whole number: 3000 / 35 = 85.7 gives 86. Halves go to the even
    // neighbour, so 2.5 gives 2 and 3.5 gives 4. Zero jars give 0 instead of a division by zero.
    for (const UnitCase& c : {UnitCase{1000, 10, 100}, UnitCase{3000, 35, 86}, UnitCase{5, 2, 2},
                              UnitCase{7, 2, 4}, UnitCase{1000, 0, 0}})
        EXPECT_EQ(p::UnitPrice(c.price, c.jars), c.unit) << c.price << " / " << c.jars;

    // The result is rate times jars, written in the style of the price text: 100 x 35 = 3500
    // becomes "₩3,500", and 1.255 x 2 keeps two decimals as "$2.51". A price without a number
    // gives a plain "0".
    EXPECT_EQ(p::ReferencePrice("₩1,000", 100, 10), "₩1,000");
    EXPECT_EQ(p::ReferencePrice("₩3,000", 100, 35), "₩3,500");
    EXPECT_EQ(p::ReferencePrice("$2.50", 1.255f, 2), "$2.51");
    EXPECT_EQ(p::ReferencePrice("free", 100, 10), "0");
}

namespace {

// The hub's answers as the test scripts them.
struct StandInHub {
    // The transparent comparator lets the hooks look up a string_view without building a string
    // first.
    std::map<std::string, engine::StoreProduct, std::less<>> products;
    std::map<std::string, bool, std::less<>> soldOut;
    std::map<std::string, std::vector<std::function<void()>>, std::less<>> events;
    // Holds the shop's callback instead of answering it, so the test decides when the store
    // replies and with what. It also shows whether a purchase was requested.
    std::function<void(bool)> pendingPurchase;
    bool adReady = false;
    zuUiServiceLinks::AdCallback pendingAd;

    // The lambdas capture this and read the members on each call. The hub must therefore stay in
    // place while the hooks are wired, and changes made after wiring still take effect.
    zuUiShopLinks::Hooks hooks() {
        zuUiShopLinks::Hooks h;
        h.getProduct = [this](std::string_view id) -> std::optional<engine::StoreProduct> {
            auto it = products.find(id);
            if (it == products.end()) return std::nullopt;
            return it->second;
        };
        h.loadSoldOut = [this](std::string_view id) {
            auto it = soldOut.find(id);
            return it != soldOut.end() && it->second;
        };
        h.purchase = [this](const std::string&, std::function<void(bool)> cb) {
            pendingPurchase = std::move(cb);
        };
        // Accepts an action only for an id that already has an entry in events, and reports false
        // for others. The test later runs the collected actions itself to play a purchase.
        h.addPurchaseAction = [this](const std::string& id, std::function<void()> action) {
            auto it = events.find(id);
            if (it == events.end()) return false;
            it->second.push_back(std::move(action));
            return true;
        };
        h.isAdReady = [this] { return adReady; };
        h.showAd = [this](zuUiServiceLinks::AdCallback cb) { pendingAd = std::move(cb); };
        return h;
    }
    void Product(const std::string& id, const std::string& description, const std::string& price) {
        products[id] = {id, id, description, price};
        // Creates an empty action list, without which addPurchaseAction would refuse the id.
        // Calling Product again for the same id replaces the product but keeps its actions.
        events[id];
    }
};

class ShopListTest : public ListsTest {
protected:
    static constexpr const char* kShop = "Canvas/pnGame/pnShop/pnBody/svList/Content";
    void SetUp() override {
        ListsTest::SetUp();
        const zuUiMenus::Counts counts = zuUiMenus::DefaultProducts(5, 6);
        for (const std::string& id : counts.packs)
            hub.Product(id, "10", "₩1,000");
        hub.Product(counts.packs[0], "10", "₩1,000");
        hub.Product(counts.packs[1], "30 + 5", "₩3,000");
        // These work out at 4400 / 40 = 110 per jar, above the best pack's 100. The shop list is
        // still expected to report 100, so promotions must stay out of the highest rate.
        for (const std::string& id : counts.promotions)
            hub.Product(id, "20 + 20", "₩4,400");
    }
    // Separate from SetUp so that a test can prepare the hub, such as a sold-out flag, before the
    // list is built.
    void OpenShop() {
        zuUiShopLinks::Wire(hub.hooks());
        Open("btnShop");
    }
    engine::ui::Button* Purchase(const std::string& entry) {
        return ButtonAt(At(kShop, entry + "/btnPurchase"));
    }
    StandInHub hub;
};

}  // namespace

TEST_F(ShopListTest, ReferencePricesShowWhatAPackSavesAtTheHighestRate) {
    OpenShop();
    // Pack0 costs 1000 / 10 = 100 per jar and Pack1 3000 / 35, about 86, so 100 is the highest. At
    // that rate Pack1's 35 jars would cost ₩3,500, the raw price expected below.
    EXPECT_EQ(screen.menus.shopList->maxUnitPrice(), 100);
    EXPECT_EQ(driver.ReadText(At(kShop, "Pack0/btnPurchase")), "₩1,000");
    EXPECT_FALSE(driver.IsShown(At(kShop, "Pack0/lbRawPrice")));  // the same as its price
    EXPECT_EQ(driver.ReadText(At(kShop, "Pack1/lbRawPrice")), "₩3,500");
    EXPECT_TRUE(driver.IsShown(At(kShop, "Pack1/lbRawPrice")));
    EXPECT_EQ(driver.ReadText(At(kShop, "Pack1/lbDescription")), "30 + 5");
}

TEST_F(ShopListTest, PromotionsSellOutFromTheStoredFlagOrTheirPurchaseEvent) {
    // Must be set before the shop opens, as this half of the test covers the flag being read from
    // storage. Promotion0 has no flag and sells out through its event instead.
    hub.soldOut["promotion_type1"] = true;
    OpenShop();
    EXPECT_TRUE(driver.IsShown(At(kShop, "Promotion1/pnSoldOut")));
    EXPECT_FALSE(Purchase("Promotion1")->interactable());
    // The label takes the price's place; the price would show through beneath it.
    EXPECT_FALSE(driver.IsShown(At(kShop, "Promotion1/btnPurchase")));
    EXPECT_FALSE(driver.IsShown(At(kShop, "Promotion0/pnSoldOut")));
    ASSERT_TRUE(Purchase("Promotion0")->interactable());
    EXPECT_TRUE(driver.IsShown(At(kShop, "Promotion0/btnPurchase")));

    // Bought: the grant runs the purchase event, then the store answers.
    ASSERT_TRUE(driver.Click(At(kShop, "Promotion0/btnPurchase")));
    for (auto& action : hub.events["promotion_type0"])
        action();
    ASSERT_TRUE(hub.pendingPurchase);
    hub.pendingPurchase(true);
    EXPECT_TRUE(driver.IsShown(At(kShop, "Promotion0/pnSoldOut")));
    EXPECT_FALSE(Purchase("Promotion0")->interactable());  // the answer does not reopen it
    EXPECT_FALSE(driver.IsShown(At(kShop, "Promotion0/btnPurchase")));
}

TEST_F(ShopListTest, APurchaseButtonWaitsForTheStoresAnswer) {
    OpenShop();
    // Either answer must free the button again. Even after true the promotion stays on sale,
    // because its purchase event is not run here.
    for (bool answer : {true, false}) {
        SCOPED_TRACE(answer);
        // Cleared so that the check further down proves this round's click reached the store, not
        // the one before.
        hub.pendingPurchase = nullptr;
        const auto pressed = driver.Click(At(kShop, "Promotion2/btnPurchase"));
        ASSERT_TRUE(pressed) << pressed.detail;
        EXPECT_FALSE(Purchase("Promotion2")->interactable());
        // Several frames pass with no reply, which shows that the button waits for the answer and
        // not for time to pass.
        driver.RunFrames(5);
        EXPECT_FALSE(Purchase("Promotion2")->interactable());
        ASSERT_TRUE(hub.pendingPurchase);
        hub.pendingPurchase(answer);
        EXPECT_TRUE(Purchase("Promotion2")->interactable());
    }
}

// Follows the earn type through an ad: 1 before, 2 while the ad is pending, and back to 1 after
// any of the three results. Only a finished ad adds jars.
TEST_F(ShopListTest, TheAdEntryPaysThePauseAndGrantsAFreeJar) {
    OpenShop();
    const std::string view = At(kShop, "AdGoldJar/btnView");
    ASSERT_TRUE(driver.Click(view));  // none ready: nothing changes
    EXPECT_FALSE(hub.pendingAd);
    EXPECT_EQ(zuGame::idleEarnType(), 1);

    hub.adReady = true;
    ASSERT_TRUE(driver.Click(view));
    ASSERT_TRUE(hub.pendingAd);
    EXPECT_EQ(zuGame::idleEarnType(), 2);  // while it runs
    struct Case {
        zuUiShopLinks::AdResult result;
        // The total expected in the wallet after the result, not the amount granted.
        int goldJars;
    };
    const int before = wallet().goldJar.amount();
    hub.pendingAd(zuUiShopLinks::AdResult::Skipped);
    EXPECT_EQ(zuGame::idleEarnType(), 1);
    EXPECT_EQ(wallet().goldJar.amount(), before);
    // Failed comes first and must leave the total unchanged, so the finished ad's total is exactly
    // one grant above the starting amount.
    for (const Case& c :
         {Case{zuUiShopLinks::AdResult::Failed, before},
          Case{zuUiShopLinks::AdResult::Finished, before + zuUiMenus::kAdJarAmount}}) {
        hub.pendingAd = nullptr;
        ASSERT_TRUE(driver.Click(view));
        ASSERT_TRUE(hub.pendingAd);
        hub.pendingAd(c.result);
        EXPECT_EQ(wallet().goldJar.amount(), c.goldJars);
        EXPECT_EQ(zuGame::idleEarnType(), 1);
    }
}
