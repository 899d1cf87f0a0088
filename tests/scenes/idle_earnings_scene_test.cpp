// Idle earnings end to end, in this process: a first start against the real game server, a
// quit, then a start two hours later on the server's clock. "pnIdleEarn" opens over the game
// screen; closing it credits exactly the formula's amount for the measured time away, once;
// watching the advertisement to the end credits the bonus instead.

#include <gtest/gtest.h>

#include <memory>

#include "core/economy/zuIdleEarning.h"
#include "core/economy/zuMart.h"
#include "scenes/StartupFixture.h"
#include "services/MobileServicesWrapper.h"
#include "ui/tree/CTreeUIRoot.h"

namespace {

class IdleEarningsSceneTest : public StartupTest {
protected:
    // A first run that ends with a quit; then the server's clock is two hours ahead.
    void SetUp() override {
        StartupTest::SetUp();
        {
            webtest::ServerProcess now;
            UseServer(now);
            Start();
            ASSERT_TRUE(RunUntilGameIsUp());
            driver.RunFor(2);
            engine::Engine::SendApplicationQuit();
            engine::Engine::Shutdown();
        }
        later = std::make_unique<webtest::ServerProcess>(
            std::vector<std::string>{"--clock-offset", "7200"});
        UseServer(*later);
        engine::Settings::Set("ads.seconds", "2");
        Start();
        ASSERT_TRUE(RunUntilGameIsUp());
    }
    void TearDown() override {
        engine::Settings::Remove("ads.seconds");
        StartupTest::TearDown();
    }

    static zuGame& game() { return *zuGame::Instance(); }
    static std::string node() {
        CUtility::CTreeUIRoot* tree = game().uiRoot();
        return tree && tree->curNode() ? tree->curNode()->gameObject().name() : "";
    }
    // What the formula pays for the time away the start measured.
    static BigInteger Expected() {
        zuMart& mart = *game().currentMart();
        mart.RefreshTotalIncomePerMinute();
        const std::int64_t away = MobileServicesWrapper::Instance()->exitSeconds();
        EXPECT_GE(away, 7200 - 60);
        EXPECT_LE(away, 7200 + 60);
        return zuIdleEarning::Compute(
                   mart.totalIncomePerMinute(), away,
                   {game()._idleEarnMaxRate, game()._idleEarnMinRate, game()._idleEarnPowerFactor,
                    MobileServicesWrapper::Instance()->maxIdleTime()})
            .amount;
    }
    static BigInteger Gold() { return game().player()->status().gold.value(); }

    std::unique_ptr<webtest::ServerProcess> later;
};

TEST_F(IdleEarningsSceneTest, ClosingTheDialogCreditsTheFormulasAmountOnce) {
    EXPECT_EQ(node(), "pnIdleEarn");
    EXPECT_TRUE(driver.IsShown("Canvas/pnGame"));
    EXPECT_TRUE(driver.IsShown("Canvas/pnIdleEarn/pnWindow/btnClose"));
    const BigInteger expected = Expected();
    ASSERT_GT(expected, BigInteger(0));
    EXPECT_EQ(game().idleEarningsCredited(), BigInteger(0));
    const BigInteger before = Gold();

    const auto closed = driver.Click("Canvas/pnIdleEarn/pnWindow/btnClose");
    ASSERT_TRUE(closed) << closed.detail;
    EXPECT_EQ(game().idleEarningsCredited(), expected);
    EXPECT_GE(Gold(), before + expected);  // the shop keeps selling meanwhile
    EXPECT_EQ(node(), "pnGame");

    // A later back key asks about quitting; it neither reopens the dialog nor pays again.
    driver.PressBack();
    driver.RunFrames(3);
    EXPECT_EQ(node(), "pnExitGame");
    ASSERT_TRUE(driver.Click("Canvas/pnExitGame/pnWindow/btnCancel"));
    driver.RunFor(3);
    EXPECT_EQ(node(), "pnGame");
    EXPECT_EQ(game().idleEarningsCredited(), expected);
}

TEST_F(IdleEarningsSceneTest, AnAdvertisementWatchedToTheEndCreditsTheBonus) {
    ASSERT_EQ(node(), "pnIdleEarn");
    const BigInteger expected = Expected();
    // The advertisement is ready once loaded.
    driver.RunFor(1);
    const auto watch = driver.Click("Canvas/pnIdleEarn/pnWindow/btnViewAd");
    ASSERT_TRUE(watch) << watch.detail;
    ASSERT_TRUE(driver.RunUntil([] { return node() == "pnGame"; }, 10)) << node();
    EXPECT_EQ(game().idleEarningsCredited(), expected * BigInteger(game()._idleEarnAdBonus));
    EXPECT_EQ(game()._idleEarnAdBonus, 2);
}

}  // namespace

namespace {

// A pause and a return in the same run, with the server's time known.
class PauseSceneTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        UseServer(server);
        Start();
        ASSERT_TRUE(RunUntilGameIsUp());
        driver.RunFor(20);  // some sales, so the shop has an income to pay from
    }
    static zuGame& game() { return *zuGame::Instance(); }
    static std::string node() {
        CUtility::CTreeUIRoot* tree = game().uiRoot();
        return tree && tree->curNode() ? tree->curNode()->gameObject().name() : "";
    }

    webtest::ServerProcess server;
};

TEST_F(PauseSceneTest, ReturningFromAPausePaysItsIdleEarningsOnceAndAPauseOverTheDialogNothing) {
    EXPECT_EQ(node(), "pnGame") << "nothing to pay at the very first start";
    zuMart& mart = *game().currentMart();
    mart.RefreshTotalIncomePerMinute();
    ASSERT_GT(mart.totalIncomePerMinute(), BigInteger(0));

    driver.PauseFor(600);
    driver.RunFrames(2);
    ASSERT_EQ(node(), "pnIdleEarn");
    const std::int64_t away = MobileServicesWrapper::Instance()->pauseSeconds();
    EXPECT_NEAR(static_cast<double>(away), 600, 1);
    const BigInteger expected =
        zuIdleEarning::Compute(
            mart.totalIncomePerMinute(), away,
            {game()._idleEarnMaxRate, game()._idleEarnMinRate, game()._idleEarnPowerFactor,
             MobileServicesWrapper::Instance()->maxIdleTime()})
            .amount;
    ASSERT_GT(expected, BigInteger(0));

    // Away again while the dialog is open: that pause pays nothing of its own.
    driver.PauseFor(300);
    driver.RunFrames(2);
    EXPECT_EQ(node(), "pnIdleEarn");
    ASSERT_TRUE(driver.Click("Canvas/pnIdleEarn/pnWindow/btnClose"));
    EXPECT_EQ(game().idleEarningsCredited(), expected);
    EXPECT_EQ(node(), "pnGame");
    driver.RunFor(2);
    EXPECT_EQ(game().idleEarningsCredited(), expected);
}

}  // namespace
