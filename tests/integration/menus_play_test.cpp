// The menus played headless through the test driver only, as a new player plays them, in the
// real scenes against the real game server: tap until the first upgrade is affordable and buy
// it, hire, buy a jar pack in the shop, use a jar, come back from a two-hour pause and watch the
// advertisement, keep settings across a restart, and save then load.

#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "core/bignum/BigNumberUtility.h"
#include "core/economy/GlobalUtility.h"
#include "core/economy/zuIdleEarning.h"
#include "core/economy/zuMart.h"
#include "core/economy/zuWorker.h"
#include "framework/audio/CAudioPlayer.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "scenes/StartupFixture.h"
#include "services/MobileServicesWrapper.h"
#include "ui/lists/zuUiAmount.h"
#include "ui/tree/CTreeUIRoot.h"

namespace {

constexpr const char* kGold = "Canvas/pnGame/pnTop/lbGold";
constexpr const char* kAct = "Canvas/pnGame/pnFloor/btnAct";
constexpr const char* kBar = "Canvas/pnGame/pnBottomBar/";
constexpr const char* kMart = "Canvas/pnGame/pnMart/pnBody/svList/Content/";
constexpr const char* kWorkers = "Canvas/pnGame/pnWorker/pnBody/svList/Content/";
constexpr const char* kShop = "Canvas/pnGame/pnShop/pnBody/svList/Content/";
constexpr const char* kConfig = "Canvas/pnGame/pnConfig/pnBody/";
constexpr const char* kGoldJar = "Canvas/pnGame/pnBottom/btnGoldJar";

class MenusPlayTest : public StartupTest {
protected:
    void TearDown() override {
        for (const char* key : {"store.token_secret_file", "ads.seconds", "store.purchase_answer"})
            engine::Settings::Remove(key);
        StartupTest::TearDown();
    }
    void StartAgainst(const webtest::ServerProcess& server) {
        UseServer(server);
        engine::Settings::Set("store.token_secret_file", server.secretFile.string());
        engine::Settings::Set("ads.seconds", "2");
        Start();
        ASSERT_TRUE(RunUntilGameIsUp());
        CloseIdleEarnings();
    }
    void Restart(const webtest::ServerProcess& server) {
        driver.Quit();
        engine::Engine::Shutdown();
        StartAgainst(server);
    }
    // A start with time away opens the idle earnings over the game screen: collect them.
    void CloseIdleEarnings() {
        driver.RunFrames(3);
        if (node() == "pnIdleEarn") {
            ASSERT_TRUE(driver.Click("Canvas/pnIdleEarn/pnWindow/btnClose"));
            driver.RunFrames(3);
        }
    }
    void Press(const std::string& path) {
        const auto pressed = driver.Click(path);
        ASSERT_TRUE(pressed) << path << ": " << pressed.detail;
        driver.RunFrames(3);
    }
    bool Interactable(const std::string& path) {
        auto* button = driver.FindComponent<engine::ui::Button>(path);
        return button && button->interactable() && driver.IsShown(path);
    }
    // Taps the act control three times a second until the condition holds; false after
    // `seconds` of play.
    bool TapUntil(const std::function<bool()>& done, double seconds) {
        for (int tap = 0; tap < seconds * 3 && !done(); ++tap) {
            driver.Click(kAct);
            driver.RunFor(1.0 / 3);
        }
        return done();
    }
    // Drags the scroll view a little at a time until the control lies wholly inside it.
    bool ScrollTo(const std::string& view, const std::string& control) {
        for (int drag = 0; drag < 40; ++drag) {
            const auto area = driver.ScreenRect(view);
            const auto rect = driver.ScreenRect(control);
            if (!area || !rect) return false;
            if (rect->y < area->y)
                driver.Drag(view, {0, 120});
            else if (rect->y + rect->height > area->y + area->height)
                driver.Drag(view, {0, -120});
            else
                return true;
            driver.RunFor(1);
        }
        return false;
    }
    static zuGame& game() { return *zuGame::Instance(); }
    static zuMart& mart() { return *game().currentMart(); }
    static zuPlayerStatus& wallet() { return game().player()->status(); }
    static std::string node() {
        CUtility::CTreeUIRoot* tree = zuGame::isCreated() ? game().uiRoot() : nullptr;
        return tree && tree->curNode() ? tree->curNode()->gameObject().name() : "";
    }
    std::string GoldLabel() { return driver.ReadText(kGold).value_or(""); }
    static std::string Shown(const BigInteger& gold) {
        const int unit = BigNumberUtility::BlockUnit();
        return zuUiAmount::Evaluate(gold, unit + 1, 3);
    }
};

TEST_F(MenusPlayTest, ANewPlayerBuysHiresShopsAndUsesAJar) {
    webtest::ServerProcess server;
    StartAgainst(server);
    EXPECT_EQ(node(), "pnGame");

    // Tap until the first upgrade is affordable, then buy it in the mart list.
    const BigInteger price = mart().GetUpgradeCost(0, 0);
    ASSERT_TRUE(TapUntil([&] { return wallet().gold.CompareTo(price) >= 0; }, 120));
    Press(std::string(kBar) + "btnMart");
    ASSERT_EQ(node(), "pnMart");
    const std::string buy = std::string(kMart) + "Item0/pnBuy/btnBuy";
    ASSERT_TRUE(Interactable(buy));
    const BigInteger goldBefore = wallet().gold.value();
    const BigInteger incomeBefore = wallet().totalIncome.value();
    ASSERT_TRUE(driver.Click(buy));
    // Gold drops by the price; sales in the same frame add to the total income as well.
    const BigInteger earned = wallet().totalIncome.value() - incomeBefore;
    EXPECT_EQ(wallet().gold.value(), goldBefore - price + earned);
    EXPECT_EQ(GoldLabel(), Shown(wallet().gold.value()));
    EXPECT_FALSE(driver.IsShown(buy));
    EXPECT_TRUE(driver.IsShown(std::string(kMart) + "Item0/pnStatus/btnUpgrade"));
    EXPECT_EQ(driver.ReadText(std::string(kMart) + "Item0/pnStatus/lbLevel"), "Lv 1");
    // What the level adds to the base price of a sale, not the whole price.
    EXPECT_EQ(driver.ReadText(std::string(kMart) + "Item0/pnStatus/lbDescription"),
              "판매 가격 +5 골드");

    // Play on, raising the first item whenever the list allows it, until a hire is affordable.
    driver.PressBack();
    driver.RunFrames(3);
    const std::string upgrade = std::string(kMart) + "Item0/pnStatus/btnUpgrade";
    // The worker list shows the hire price of the next worker.
    Press(std::string(kBar) + "btnWorker");
    const BigInteger hireCost = mart().status().hireCost.value();
    EXPECT_EQ(driver.ReadText(std::string(kWorkers) + "Worker1/pnHire/lbHireCost"),
              zuUiAmount::Evaluate(hireCost, 7, 2));
    driver.PressBack();
    driver.RunFrames(3);
    for (int round = 0; round < 120 && wallet().gold.CompareTo(hireCost) < 0; ++round) {
        TapUntil([] { return false; }, 10);
        Press(std::string(kBar) + "btnMart");
        // Only upgrades well below the hire price: they speed the way to it.
        while (Interactable(upgrade) && mart().GetUpgradeCost(0) * BigInteger(4) < hireCost)
            Press(upgrade);
        driver.PressBack();
        driver.RunFrames(3);
    }
    ASSERT_GE(wallet().gold.CompareTo(hireCost), 0) << "no hire within 20 minutes";
    std::cout << "hire affordable after " << engine::Time::time() << " s of play\n";
    Press(std::string(kBar) + "btnWorker");
    const std::string hire = std::string(kWorkers) + "Worker1/pnHire/btnHire";
    ASSERT_TRUE(Interactable(hire));
    Press(hire);
    EXPECT_TRUE(mart().workers()[1]->isHired());
    EXPECT_TRUE(driver.IsShown(std::string(kWorkers) + "Worker1/pnStatus/Row0/btnUpgrade"));
    EXPECT_TRUE(driver.IsShown(std::string(kWorkers) + "Worker1/pnSellPrice/lbSellPrice"));
    EXPECT_FALSE(driver.IsShown(std::string(kWorkers) + "Worker1/pnHire"));

    // The shop's pack of 20 gold jars, validated by the game server.
    Press(std::string(kBar) + "btnShop");
    ASSERT_EQ(node(), "pnShop");
    const std::string pack = std::string(kShop) + "Pack1/btnPurchase";
    const std::string jarsBefore =
        driver.ReadText(std::string(kGoldJar) + "/lbAmount").value_or("");
    const int jars = wallet().goldJar.amount();
    // The pack lies below the promotions: drag the list until it is in sight.
    ASSERT_TRUE(ScrollTo("Canvas/pnGame/pnShop/pnBody/svList", pack));
    const auto bought = driver.Click(pack);
    ASSERT_TRUE(bought) << bought.detail;
    EXPECT_FALSE(Interactable(pack));
    ASSERT_TRUE(driver.RunUntil([&] { return Interactable(pack); }, 20));
    EXPECT_EQ(wallet().goldJar.amount(), jars + 20);
    EXPECT_EQ(driver.ReadText(std::string(kGoldJar) + "/lbAmount"),
              "x " + std::to_string(jars + 20));
    EXPECT_NE(driver.ReadText(std::string(kGoldJar) + "/lbAmount"), jarsBefore);

    // Back on the game screen, a jar's timer runs down.
    driver.PressBack();
    driver.RunFrames(3);
    Press(kGoldJar);
    auto* timer = driver.FindComponent<engine::ui::Image>(std::string(kGoldJar) + "/spTimer");
    ASSERT_NE(timer, nullptr);
    const float start = timer->fillAmount();
    driver.RunFor(5);
    EXPECT_GT(start, 0.9f);
    EXPECT_LT(timer->fillAmount(), start);
    EXPECT_GT(timer->fillAmount(), 0.0f);
}

TEST_F(MenusPlayTest, ATwoHourPauseOpensTheIdleEarningsAndTheAdvertisementDoublesThem) {
    webtest::ServerProcess server;
    StartAgainst(server);
    driver.RunFor(5);  // the shop earns: an income per minute to pay from
    driver.PauseFor(7200);
    driver.RunFrames(5);
    ASSERT_EQ(node(), "pnIdleEarn");
    mart().RefreshTotalIncomePerMinute();
    const std::int64_t away = MobileServicesWrapper::Instance()->pauseSeconds();
    EXPECT_NEAR(static_cast<double>(away), 7200, 60);
    const BigInteger amount =
        zuIdleEarning::Compute(
            mart().totalIncomePerMinute(), away,
            {game()._idleEarnMaxRate, game()._idleEarnMinRate, game()._idleEarnPowerFactor,
             MobileServicesWrapper::Instance()->maxIdleTime()})
            .amount;
    ASSERT_GT(amount, BigInteger(0));
    const BigInteger credited = game().idleEarningsCredited();
    ASSERT_TRUE(
        driver.RunUntil([&] { return Interactable("Canvas/pnIdleEarn/pnWindow/btnViewAd"); }, 10));
    Press("Canvas/pnIdleEarn/pnWindow/btnViewAd");
    ASSERT_TRUE(driver.RunUntil([&] { return node() == "pnGame"; }, 20));
    EXPECT_EQ(game().idleEarningsCredited() - credited, amount * BigInteger(2));
}

TEST_F(MenusPlayTest, SettingsAreKeptAcrossARestartAndAPauseWithNotificationsOffSchedulesNothing) {
    webtest::ServerProcess server;
    StartAgainst(server);
    Press(std::string(kBar) + "btnConfig");
    ASSERT_EQ(node(), "pnConfig");
    const auto dragged = driver.DragSlider(std::string(kConfig) + "sliderBgm", 0.3f);
    ASSERT_TRUE(dragged) << dragged.detail;
    const float volume = CUtility::CAudioPlayer::volumeBgm();
    EXPECT_NEAR(volume, 0.3f, 0.02f);
    Press(std::string(kConfig) + "tgNotificationOff");
    EXPECT_FALSE(MobileServicesWrapper::Instance()->localNotification().useNotification());

    Restart(server);
    Press(std::string(kBar) + "btnConfig");
    auto* slider = driver.FindComponent<engine::ui::Slider>(std::string(kConfig) + "sliderBgm");
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->value(), volume);
    EXPECT_FLOAT_EQ(CUtility::CAudioPlayer::volumeBgm(), volume);
    auto* on = driver.FindComponent<engine::ui::Toggle>(std::string(kConfig) + "tgNotificationOn");
    ASSERT_NE(on, nullptr);
    EXPECT_FALSE(on->isOn());
    EXPECT_FALSE(MobileServicesWrapper::Instance()->localNotification().useNotification());

    driver.Pause();
    EXPECT_TRUE(MobileServicesWrapper::Instance()->localNotification().service().pending().empty());
    driver.Resume();
}

TEST_F(MenusPlayTest, SavingThenLoadingTwiceDoesNotPayTheIdleEarningsAgain) {
    {
        webtest::ServerProcess now;
        StartAgainst(now);
        driver.RunFor(5);
        driver.Quit();
        engine::Engine::Shutdown();
    }
    // Two hours later on the server's clock: the start pays the time away once.
    webtest::ServerProcess later({"--clock-offset", "7200"});
    StartAgainst(later);
    ASSERT_EQ(node(), "pnGame");
    Press(std::string(kBar) + "btnConfig");
    Press(std::string(kConfig) + "btnSave");
    const BigInteger saved = wallet().gold.value();
    const BigInteger credited = game().idleEarningsCredited();
    for (int press = 0; press < 2; ++press) {
        driver.RunFor(3);  // sales after the save, which the load undoes
        Press(std::string(kConfig) + "btnLoad");
        EXPECT_EQ(wallet().gold.value(), saved) << press;
        EXPECT_EQ(node(), "pnConfig") << "no idle earnings dialog";
        EXPECT_EQ(game().idleEarningsCredited(), credited);
    }
}

// The shop's ad entry pays the idle earnings of the advertisement's own pause, once, and not
// the hours of an earlier pause; it grants its free jar on a finished showing.
TEST_F(MenusPlayTest, TheAdEntryPaysTheAdvertisementsOwnPauseOnce) {
    webtest::ServerProcess server;
    engine::Settings::Set("ads.seconds", "30");
    UseServer(server);
    engine::Settings::Set("store.token_secret_file", server.secretFile.string());
    Start();
    ASSERT_TRUE(RunUntilGameIsUp());
    mart().status()._items[0].level.set(200);  // an income worth counting in half a minute
    driver.RunFor(2);
    driver.PauseFor(7200);
    driver.RunFrames(5);
    ASSERT_EQ(node(), "pnIdleEarn");
    Press("Canvas/pnIdleEarn/pnWindow/btnClose");
    ASSERT_EQ(node(), "pnGame");

    Press(std::string(kBar) + "btnShop");
    driver.RunFor(1);  // an advertisement loads
    const BigInteger credited = game().idleEarningsCredited();
    const int freeJars = wallet().goldJar.freeAmount();
    Press(std::string(kShop) + "AdGoldJar/btnView");
    EXPECT_EQ(zuGame::idleEarnType(), 2);
    ASSERT_TRUE(driver.RunUntil([&] { return zuGame::idleEarnType() == 1; }, 60));
    EXPECT_EQ(wallet().goldJar.freeAmount(), freeJars + 1);
    const std::int64_t away = MobileServicesWrapper::Instance()->pauseSeconds();
    EXPECT_NEAR(static_cast<double>(away), 30, 2);
    mart().RefreshTotalIncomePerMinute();
    const BigInteger amount =
        zuIdleEarning::Compute(
            mart().totalIncomePerMinute(), away,
            {game()._idleEarnMaxRate, game()._idleEarnMinRate, game()._idleEarnPowerFactor,
             MobileServicesWrapper::Instance()->maxIdleTime()})
            .amount;
    ASSERT_GT(amount, BigInteger(0));
    EXPECT_EQ(game().idleEarningsCredited() - credited, amount);
    EXPECT_EQ(node(), "pnShop");  // paid at once, without the dialog
}

// With the real store and game server: a cancelled or failed purchase gives the button back
// and grants nothing; a bought promotion sells out at once and stays sold out at the next start.
TEST_F(MenusPlayTest, PurchasesThatFailGiveTheButtonBackAndABoughtPromotionStaysSoldOut) {
    webtest::ServerProcess server;
    StartAgainst(server);
    Press(std::string(kBar) + "btnShop");
    const std::string promotion = std::string(kShop) + "Promotion0/btnPurchase";
    const std::string soldOut = std::string(kShop) + "Promotion0/pnSoldOut";
    ASSERT_TRUE(Interactable(promotion));
    EXPECT_FALSE(driver.IsShown(soldOut));
    const int jars = wallet().goldJar.amount();
    for (const char* answer : {"cancel", "fail"}) {
        SCOPED_TRACE(answer);
        engine::Settings::Set("store.purchase_answer", answer);
        ASSERT_TRUE(driver.Click(promotion));  // the store answers within a frame or two
        ASSERT_TRUE(driver.RunUntil([&] { return Interactable(promotion); }, 20));
        EXPECT_EQ(wallet().goldJar.amount(), jars);
    }
    engine::Settings::Remove("store.purchase_answer");
    ASSERT_TRUE(driver.Click(promotion));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.IsShown(soldOut); }, 20));
    EXPECT_EQ(wallet().goldJar.amount(), jars + 20);
    driver.RunFor(1);  // the store's answer has come too
    EXPECT_FALSE(driver.FindComponent<engine::ui::Button>(promotion)->interactable());

    Restart(server);
    Press(std::string(kBar) + "btnShop");
    EXPECT_TRUE(driver.IsShown(soldOut));
    EXPECT_FALSE(driver.FindComponent<engine::ui::Button>(promotion)->interactable());
    EXPECT_TRUE(Interactable(std::string(kShop) + "Promotion1/btnPurchase"));
}

}  // namespace
