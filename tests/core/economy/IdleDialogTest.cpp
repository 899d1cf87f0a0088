// The idle earnings through the game screen, as a player meets them: "pnIdleEarn" opens over
// the game screen, closing it credits exactly the formula's amount once, an advertisement
// watched to the end doubles it.

#include <gtest/gtest.h>

#include <string>

#include "core/data/GameData.h"
#include "core/economy/zuGame.h"
#include "core/economy/zuIdleEarning.h"
#include "core/economy/zuMart.h"
#include "core/economy/zuWorker.h"
#include "framework/web/CWebWrapper.h"
#include "platform/app/SystemLanguage.h"
#include "platform/pool/Pools.h"
#include "platform/save/PlayerPrefs.h"
#include "platform/testing/GameDriver.h"
#include "platform/ui/UiTestSupport.h"
#include "ui/panels/zuGameScreenLayout.h"
#include "ui/panels/zuUiIdleEarning.h"
#include "ui/panels/zuUiServiceLinks.h"
#include "ui/tree/CTreeUIRoot.h"

using engine::PlayerPrefs;
using zuUiServiceLinks::AdResult;

namespace {

// Seconds counted from year 1, not from the Unix epoch. The stored "Idle/time" is on the same
// scale, so a test sets a time away by writing this value minus the seconds.
constexpr double kServerTime = 63713433600.0;  // 2020-01-01 00:00:00

// Builds the real screen tree, a game bound to it and one worker in the first slot. Each test then
// stores an exit time or pauses, lets the game open the dialog, and compares the gold with what
// the formula gives for the same income and time.
class IdleDialogTest : public UiTest {
protected:
    void SetUp() override { SetUpWith(zuGameData::Current()); }
    // The order matters: the save store and the services are reset before anything can read them,
    // and the screen exists before the game, because the configure callback hands over its tree.
    // Derived fixtures pass changed data here instead of altering a game that is already
    // configured.
    void SetUpWith(const zuGameData& data) {
        UiTest::SetUp();
        PlayerPrefs::Close();
        zuGame::SetServices(nullptr);
        screen = zuGameScreenLayout::Build(data);
        engine::GameObject* g = engine::GameObject::Create("Game");
        game = g->AddConfigured<zuGame>([&](zuGame& c) {
            c.Configure(data);
            c._uiRoot = screen.tree;
        });
        engine::GameObject* w = engine::GameObject::CreateUI("Seller", screen.workerSlots[0]);
        zuWorker* worker =
            w->AddConfigured<zuWorker>([&](zuWorker& wk) { wk.Configure(data.workers[0]); });
        worker->set_enabled(false);  // no selling loop: the gold moves only by the idle pay
        game->currentMart()->workers().emplace_back(worker);
        // Fixed before the first frame, so no frame of the test runs on another clock.
        CUtility::CWebWrapper::set_serverTime(kServerTime);
        driver.RunFrames(1);
    }
    // Undoes the state that outlives a fixture: the wired service links, the fixed server time,
    // the pools and the open store. Without this an advertisement callback or a stored exit would
    // reach the next test.
    void TearDown() override {
        zuUiServiceLinks::Unwire();
        CUtility::CWebWrapper::set_serverTime(-1);
        engine::Pools::Clear();
        UiTest::TearDown();
        PlayerPrefs::Close();
    }

    // The amount the formula gives for the shop's income and a time away.
    BigInteger Expected(std::int64_t seconds) {
        // Call this after Load: the worker is hired there, and an income summed earlier would lack
        // it. The total is a stored value, so it is refreshed before it is read. Rates and cap
        // come from the game itself, which keeps the expectation in step with the data the fixture
        // was given.
        zuMart& mart = *game->currentMart();
        mart.RefreshTotalIncomePerMinute();
        return zuIdleEarning::Compute(
                   mart.totalIncomePerMinute(), seconds,
                   {game->_idleEarnMaxRate, game->_idleEarnMinRate, game->_idleEarnPowerFactor,
                    zuGame::services().maxIdleTime()})
            .amount;
    }
    std::string Gold() { return game->player()->status().gold.text(); }
    // An empty string stands for no current node, so a comparison fails with a readable message
    // rather than on a null pointer.
    std::string Current() const {
        return screen.tree->curNode() ? screen.tree->curNode()->gameObject().name() : "";
    }

    // Fixes the language for the fixture's lifetime; the check for "골드" in the description depends
    // on it.
    engine::SystemLanguageOverride korean{engine::SystemLanguage::Korean};
    zuGameScreenLayout::Screen screen;
    zuGame* game = nullptr;
    engine::GameDriver driver;
};

TEST_F(IdleDialogTest, ClosingTheDialogCreditsTheFormulasAmountOnce) {
    PlayerPrefs::SetDouble("Idle/time", kServerTime - 7200);  // left two hours ago
    ASSERT_TRUE(game->Load());
    const BigInteger expected = Expected(7200);  // the worker is hired by the load
    ASSERT_GT(expected.Sign(), 0);
    EXPECT_EQ(Current(), "pnIdleEarn");
    EXPECT_EQ(zuGame::idleEarnType(), 0);  // off while the dialog is open
    EXPECT_EQ(Gold(), "0");
    EXPECT_NE(screen.idleEarning->description().find("골드"), std::string::npos)
        << screen.idleEarning->description();

    // The click goes by the button's full path, so renaming a node on the way breaks the test. The
    // result carries a detail text, printed when the click fails.
    const auto closed = driver.Click("Canvas/pnIdleEarn/pnWindow/btnClose");
    ASSERT_TRUE(closed) << closed.detail;
    EXPECT_EQ(Gold(), expected.ToString());
    EXPECT_EQ(game->idleEarningsCredited(), expected);
    EXPECT_EQ(Current(), "pnGame");
    EXPECT_EQ(zuGame::idleEarnType(), 1);

    driver.PressBack();  // the exit confirmation, not the dialog again
    driver.RunFrames(5);
    EXPECT_NE(Current(), "pnIdleEarn");
    EXPECT_EQ(Gold(), expected.ToString());
}

TEST_F(IdleDialogTest, AnAdvertisementWatchedToTheEndCreditsTheBonus) {
    // The callback reports Finished inside the call itself, so the bonus is already credited when
    // the click returns and no frames need to run.
    zuUiServiceLinks::Wire(
        {.showAdvertisement = [](zuUiServiceLinks::AdCallback done) { done(AdResult::Finished); }});
    PlayerPrefs::SetDouble("Idle/time", kServerTime - 7200);
    ASSERT_TRUE(game->Load());
    const BigInteger expected = Expected(7200);
    ASSERT_EQ(Current(), "pnIdleEarn");
    const auto watched = driver.Click("Canvas/pnIdleEarn/pnWindow/btnViewAd");
    ASSERT_TRUE(watched) << watched.detail;
    // The bonus makes the payment twice the amount in total; it is not two amounts on top of the
    // normal one.
    EXPECT_EQ(Gold(), (expected * BigInteger(2)).ToString());
}

TEST_F(IdleDialogTest, APauseWhileTheDialogIsOpenCreditsNothingExtra) {
    game->StartCoroutine(game->Init());
    PlayerPrefs::SetDouble("Idle/time", kServerTime - 600);
    ASSERT_TRUE(game->Load());
    const BigInteger expected = Expected(600);
    ASSERT_EQ(Current(), "pnIdleEarn");
    // The expectation was taken for 600 s before this pause, so the 3600 s must neither replace
    // that time nor be added to it.
    driver.PauseFor(3600);  // while the dialog is open
    EXPECT_EQ(Gold(), "0");
    ASSERT_TRUE(driver.Click("Canvas/pnIdleEarn/pnWindow/btnClose"));
    EXPECT_EQ(Gold(), expected.ToString());
}

TEST_F(IdleDialogTest, APauseAndReturnPaysTheTimeOfThePause) {
    game->StartCoroutine(game->Init());  // no exit stored: nothing at the start
    EXPECT_EQ(Current(), "pnGame");
    // No "Idle/time" is written by this test, so the 1800 s can only come from the pause itself.
    driver.PauseFor(1800);
    ASSERT_EQ(Current(), "pnIdleEarn");
    const BigInteger expected = Expected(1800);
    ASSERT_TRUE(driver.Click("Canvas/pnIdleEarn/pnWindow/btnClose"));
    EXPECT_EQ(Gold(), expected.ToString());
}

TEST_F(IdleDialogTest, ANegativeTimeAwayOpensNothing) {
    PlayerPrefs::SetDouble("Idle/time", kServerTime + 3600);  // an exit "in the future"
    ASSERT_TRUE(game->Load());
    EXPECT_EQ(Current(), "pnGame");
    EXPECT_EQ(Gold(), "0");
}

// The shop of the idle earnings table: an income of exactly 6000 per minute (one sale of 100
// a second, no crit) and a cap of 14400 s.
class IdleTableDialogTest : public IdleDialogTest {
protected:
    // The data is changed before the game is configured with it. 100 per sale × 1 sale a second ×
    // 60 gives the 6000; crit and the values added by level or by worker items are set to 0 so
    // that nothing shifts it.
    void SetUp() override {
        zuGameData data = zuGameData::Current();
        data.mart.crit = 0;
        data.mart.items[0].primaryValue = 100;
        data.mart.items[0].valuePerLevel = 0;
        data.workers[0].sellInterval = 1;
        for (auto& item : data.workers[0].items)
            item.primaryValue = 0;
        data.idle.maxIdleTime = 14400;
        SetUpWith(data);
    }
};

// 6000 × 14400 / 60 = 1440000 at the cap, and the rate there gives k = 1999: 1440000 × 1999 /
// 10000 = 287856. Twice that is 575712.
TEST_F(IdleTableDialogTest, AtTheCapThePlayerGets287856Or575712WithTheAdvertisement) {
    struct Case {
        bool watch;
        const char* gold;
    };
    for (const Case c : {Case{false, "287856"}, Case{true, "575712"}}) {
        SCOPED_TRACE(c.gold);
        // Both cases share one game, so the gold of the first must go before the second is
        // compared.
        game->player()->status().gold.setValue(BigInteger(0));
        PlayerPrefs::SetDouble("Idle/time", kServerTime - 100000);  // far beyond the cap
        if (c.watch)
            zuUiServiceLinks::Wire({.showAdvertisement = [](zuUiServiceLinks::AdCallback done) {
                done(AdResult::Finished);
            }});
        ASSERT_TRUE(game->Load());
        EXPECT_EQ(game->currentMart()->totalIncomePerMinute().ToString(), "6000");
        ASSERT_EQ(Current(), "pnIdleEarn");
        ASSERT_TRUE(driver.Click(c.watch ? "Canvas/pnIdleEarn/pnWindow/btnViewAd"
                                         : "Canvas/pnIdleEarn/pnWindow/btnClose"));
        EXPECT_EQ(Gold(), c.gold);
        zuUiServiceLinks::Unwire();
    }
}

}  // namespace
