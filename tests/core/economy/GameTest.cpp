#include <gtest/gtest.h>

#include <limits>

#include "core/economy/zuGame.h"
#include "core/economy/zuGameServices.h"
#include "framework/audio/CAudioPlayer.h"
#include "framework/runtime/Debug.h"
#include "framework/web/CWebWrapper.h"
#include "platform/app/SystemLanguage.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSettings.h"
#include "platform/save/PlayerPrefs.h"
#include "platform/testing/GameDriver.h"
#include "services/MobileServicesWrapper.h"
#include "tests/core/economy/GameFixture.h"
#include "ui/tree/CTreeUIRoot.h"

using engine::PlayerPrefs;

namespace {

// Server time of 2020-01-01 00:00:00 in seconds since 0001-01-01.
constexpr double kServerTime = 63713433600.0;

class GameControllerTest : public GameTest {
protected:
    void TearDown() override {
        CUtility::CWebWrapper::set_serverTime(-1);
        GameTest::TearDown();
    }
    void Init() { game->StartCoroutine(game->Init()); }
    void Run(double seconds) { engine::Engine::RunFor(seconds); }
};

TEST_F(GameControllerTest, AJarSpendsTheFreeStockFirstAndNothingWithoutStock) {
    auto& jar = game->player()->status().purpleJar;
    game->PurpleJar();
    EXPECT_FALSE(game->isPurpleJarActive());
    EXPECT_FLOAT_EQ(game->sellPriceMultiplier(), 1.0f);
    jar.setFreeAmount(1);
    jar.setPurchasedAmount(3);
    game->PurpleJar();
    EXPECT_EQ(jar.freeAmount(), 0);
    EXPECT_EQ(jar.purchasedAmount(), 3);
    EXPECT_TRUE(game->isPurpleJarActive());
    EXPECT_FLOAT_EQ(game->sellPriceMultiplier(), 1.5f);
    EXPECT_FLOAT_EQ(game->accelMultiplier(), 1.0f);  // the other jar is idle
}

TEST_F(GameControllerTest, AJarUsedWhileRunningRestartsAtTheFullDuration) {
    auto& jar = game->player()->status().goldJar;  // 30 s in the test data
    jar.setFreeAmount(2);
    game->GoldJar();
    EXPECT_FLOAT_EQ(game->goldJarTimerRate(), 1.0f);
    Run(20);
    EXPECT_NEAR(game->goldJarTimer().value(), 10.0f, 0.05f);
    EXPECT_FLOAT_EQ(game->accelMultiplier(), 2.0f);
    game->GoldJar();
    EXPECT_FLOAT_EQ(game->goldJarTimer().value(), 30.0f);  // not 40
    Run(29);
    EXPECT_TRUE(game->isGoldJarActive());
    Run(1.5);
    EXPECT_FALSE(game->isGoldJarActive());
    EXPECT_FLOAT_EQ(game->goldJarTimer().value(), 0.0f);
    EXPECT_FLOAT_EQ(game->accelMultiplier(), 1.0f);
    EXPECT_EQ(jar.amount(), 0);
}

TEST_F(GameControllerTest, ATapAddsItsCritForATenthOfASecond) {
    game->Act();
    EXPECT_FLOAT_EQ(game->actBonusCrit(), 0.1f);
    Run(0.05);
    EXPECT_FLOAT_EQ(game->actBonusCrit(), 0.1f);
    Run(0.1);
    EXPECT_FLOAT_EQ(game->actBonusCrit(), 0.0f);
}

TEST_F(GameControllerTest, ATapSellsAtEveryHiredWorkerAndCallsCustomersIn) {
    AddMartWorker("w0", -200, true);
    AddMartWorker("w1", 200, true);
    AddMartWorker("w2", 600, false);
    AddManager();
    zuCustomerManager::Instance()->GenerateCustomer(2);
    Run(2.0);  // the two customers walk to their places (and the spawner sends more)
    const std::size_t before0 = queues[0]->Count();
    const std::size_t before1 = queues[1]->Count();
    ASSERT_TRUE(queues[0]->IsReady());
    ASSERT_TRUE(queues[1]->IsReady());
    const BigInteger goldBefore = gold->value();
    game->Act();
    // Two sales of at least the base price 10 (a crit pays more), and one new customer per
    // hired worker.
    EXPECT_GE(gold->value(), goldBefore + BigInteger(20));
    EXPECT_EQ(queues[0]->Count() + queues[1]->Count(), before0 + before1 - 2 + 2);
    EXPECT_EQ(queues[2]->Count(), 0u);
}

// A purchase during a gradual save: the committed save holds the values of the moment the save
// began for every key, never the old gold with the new level.
TEST_F(GameControllerTest, AGradualSaveCommitsOneSnapshotAtItsEnd) {
    SetGold(1000);
    game->StartCoroutine(game->SaveRoutine());
    Run(1.0);
    ASSERT_TRUE(mart->TryBuy(0));                      // costs 10
    EXPECT_FALSE(PlayerPrefs::HasKey("Player/gold"));  // staged, not written
    Run(20.0);
    EXPECT_EQ(PlayerPrefs::GetString("Player/gold"), "1000");
    EXPECT_EQ(PlayerPrefs::GetInt16("Mart/testmart/0/level", -1), 0);
    game->Save();
    EXPECT_EQ(PlayerPrefs::GetString("Player/gold"), "990");
    EXPECT_EQ(PlayerPrefs::GetInt16("Mart/testmart/0/level", -1), 1);
}

TEST_F(GameControllerTest, TheAutoSaveRunsAfterItsIntervalAndPacesItsWrites) {
    SetGold(77);
    Run(29.5);
    EXPECT_FALSE(game->isSaving());
    Run(1.0);
    ASSERT_TRUE(game->isSaving());
    // 4 settings + 8 player keys + 5 mart levels, 0.3 s each.
    Run(17 * 0.3 - 1.0);
    EXPECT_TRUE(game->isSaving());
    EXPECT_FALSE(PlayerPrefs::HasKey("Player/gold"));
    Run(1.0);
    EXPECT_FALSE(game->isSaving());
    EXPECT_EQ(PlayerPrefs::GetString("Player/gold"), "77");
}

TEST_F(GameControllerTest, APauseDuringAGradualSaveStopsItAndSavesEverythingAtOnce) {
    Init();
    SetGold(500);
    Run(31.0);  // the auto-save is under way
    ASSERT_TRUE(game->isSaving());
    SetGold(650);
    engine::Engine::SendApplicationPause(true);
    EXPECT_FALSE(game->isSaving());
    EXPECT_EQ(PlayerPrefs::GetString("Player/gold"), "650");
    engine::Engine::SendApplicationPause(false);
    Run(10.0);  // the stopped save never commits its older snapshot
    EXPECT_EQ(PlayerPrefs::GetString("Player/gold"), "650");
    SetGold(700);
    Run(40.0);  // and the auto-save goes on with its next round
    EXPECT_EQ(PlayerPrefs::GetString("Player/gold"), "700");
}

TEST_F(GameControllerTest, TheStartDateIsSavedOnceAndOnlyWhenItsTransactionCommitted) {
    game->Save();
    EXPECT_FALSE(PlayerPrefs::HasKey("Identity/startDate"));  // no server time yet
    CUtility::CWebWrapper::set_serverTime(kServerTime);
    game->StartCoroutine(game->SaveRoutine());
    Run(1.0);
    game->Save();  // drops the gradual save; this transaction holds the start date
    EXPECT_TRUE(game->_startDateSaved);
    EXPECT_DOUBLE_EQ(PlayerPrefs::GetDouble("Identity/startDate"), kServerTime);
    CUtility::CWebWrapper::set_serverTime(kServerTime + 500);
    game->Save();
    EXPECT_DOUBLE_EQ(PlayerPrefs::GetDouble("Identity/startDate"), kServerTime);
}

TEST_F(GameControllerTest, AStoppedGradualSaveLeavesTheStartDateUnsaved) {
    CUtility::CWebWrapper::set_serverTime(kServerTime);
    engine::Coroutine save = game->StartCoroutine(game->SaveRoutine());
    Run(1.0);
    game->StopCoroutine(save);
    Run(10.0);
    EXPECT_FALSE(game->_startDateSaved);
    EXPECT_FALSE(PlayerPrefs::HasKey("Identity/startDate"));
}

// A services hub that counts what the controller asks of it.
class RecordingServices final : public zuGameServices {
public:
    void SetPauseHandler(std::function<void(bool)> h) override { handler = std::move(h); }
    std::int64_t maxIdleTime() const override { return 14400; }
    std::string idleNotificationMessage() const override { return "msg"; }
    std::int64_t LoadExitSeconds() override { return exitSeconds; }
    std::int64_t LoadPauseSeconds() override { return pauseSeconds; }
    void SaveExitSeconds() override { ++exitSaves; }
    void SavePauseSeconds() override { ++pauseSaves; }
    void AddIdleNotification(const std::string&, const std::string& body,
                             std::int64_t delay) override {
        notifications.push_back(body + "@" + std::to_string(delay));
    }
    void RemoveIdleNotification() override { ++removals; }

    std::function<void(bool)> handler;
    std::int64_t exitSeconds = 0, pauseSeconds = 0;
    int exitSaves = 0, pauseSaves = 0, removals = 0;
    std::vector<std::string> notifications;
};

TEST_F(GameControllerTest, ThePauseHandlerNotifiesRecordsTheTimesAndSaves) {
    auto hub = std::make_shared<RecordingServices>();
    zuGame::SetServices(hub);
    Init();
    ASSERT_TRUE(hub->handler);
    SetGold(42);
    hub->handler(true);
    EXPECT_EQ(hub->notifications, (std::vector<std::string>{"msg@14400"}));
    EXPECT_EQ(hub->pauseSaves, 1);
    EXPECT_EQ(hub->exitSaves, 1);
    EXPECT_EQ(PlayerPrefs::GetString("Player/gold"), "42");
    hub->handler(false);  // no server time: nothing on return
    EXPECT_EQ(hub->removals, 0);
    CUtility::CWebWrapper::set_serverTime(kServerTime);
    hub->handler(false);
    EXPECT_EQ(hub->removals, 1);
}

TEST_F(GameControllerTest, ClearDataEmptiesTheStoreAndTheOldControllerIsNeverCalledAgain) {
    auto hub = std::make_shared<RecordingServices>();
    zuGame::SetServices(hub);
    Init();
    SetGold(900);
    game->Save();
    ASSERT_TRUE(PlayerPrefs::HasKey("Player/gold"));
    game->StartCoroutine(game->SaveRoutine());  // a save in flight must not bring values back
    game->ClearData();
    EXPECT_FALSE(hub->handler);
    EXPECT_FALSE(PlayerPrefs::HasKey("Player/gold"));
    Run(40.0);
    game->Save();
    EXPECT_FALSE(PlayerPrefs::HasKey("Player/gold"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Config/bgm/volume"));
}

TEST_F(GameControllerTest, AfterClearDataALoadGivesTheInitialValuesAndNoIdlePay) {
    SetGold(900);
    game->Save();
    game->ClearData();
    CUtility::CWebWrapper::set_serverTime(kServerTime);
    engine::DestroyImmediate(&game->gameObject());
    MakeGame(TestData());
    AddMartWorker("w0", 0, true);
    game->set_idleEarnType(2);  // would credit at once
    ASSERT_TRUE(game->Load());
    EXPECT_EQ(Gold(), "0");
    EXPECT_EQ(game->idleEarningsCredited().ToString(), "0");
}

TEST_F(GameControllerTest, AFailedMartLoadSkipsTheRestOfTheStart) {
    auto hub = std::make_shared<RecordingServices>();
    zuGame::SetServices(hub);
    PlayerPrefs::SetString("Mart/testmart/0/level", "x");
    PlayerPrefs::SetString("Player/gold", "31");
    Init();
    EXPECT_FALSE(hub->handler);  // no pause handler
    EXPECT_EQ(Gold(), "31");     // the player loaded before the mart
}

TEST_F(GameControllerTest, PurchasesAndRewardsFillTheirOwnStock) {
    game->AddPurchasedGoldJar(20);
    game->AddFreeGoldJar(1);
    game->AddPurchasedPurpleJar(3);
    game->AddFreePurpleJar(-5);  // never below 0
    const auto& s = game->player()->status();
    EXPECT_EQ(s.goldJar.purchasedAmount(), 20);
    EXPECT_EQ(s.goldJar.freeAmount(), 1);
    EXPECT_EQ(s.purpleJar.purchasedAmount(), 3);
    EXPECT_EQ(s.purpleJar.freeAmount(), 0);
}

TEST_F(GameControllerTest, QuittingSaves) {
    SetGold(123);
    engine::Engine::SendApplicationQuit();
    EXPECT_EQ(PlayerPrefs::GetString("Player/gold"), "123");
}

// Income 6000 per minute, paid at once (type 2), with the three trace lines of the Part's
// table: durations as hh:mm:ss, amounts in leading blocks.
TEST_F(GameControllerTest, IdleEarningsOfTypeTwoAreCreditedAtOnceWithTheirTraceLines) {
    auto hub = std::make_shared<RecordingServices>();
    zuGame::SetServices(hub);
    mart->status()._items[0].primaryValue = 100;
    mart->status()._items[0].valuePerLevel = 0;
    AddMartWorker("w0", 0, true)->_property.sellInterval = 1;
    game->_uiRoot = engine::GameObject::CreateUI("Tree")->AddComponent<CUtility::CTreeUIRoot>();
    CUtility::CWebWrapper::set_serverTime(kServerTime);
    hub->pauseSeconds = 3600;
    game->set_idleEarnType(2);
    engine::SystemLanguageOverride korean{engine::SystemLanguage::Korean};
    CUtility::Debug::SetShowLog(true);
    LogCapture log;
    game->GetIdleEarning(true);
    CUtility::Debug::SetShowLog(false);
    EXPECT_EQ(Gold(), "243000");
    EXPECT_EQ(game->idleEarningsCredited().ToString(), "243000");
    EXPECT_TRUE(log.contains("zuGame : Idle 시간(01:00:00) 수입(360,000)")) << log.lines.size();
    EXPECT_TRUE(log.contains("zuGame : Max값 적용된 Idle 시간(01:00:00) 감쇠 전 수입(360,000)"));
    EXPECT_TRUE(log.contains("zuGame : Max값 적용된 Idle 시간(01:00:00) 감쇠 후 수입(24만3000)"));
}

// A negative time away pays nothing; one no time span can hold pays the capped amount; nothing
// escapes to the engine, trace lines included.
TEST_F(GameControllerTest, IdleEarningsSurviveAbsurdTimesAway) {
    auto hub = std::make_shared<RecordingServices>();
    zuGame::SetServices(hub);
    AddMartWorker("w0", 0, true);
    game->_uiRoot = engine::GameObject::CreateUI("Tree")->AddComponent<CUtility::CTreeUIRoot>();
    CUtility::CWebWrapper::set_serverTime(kServerTime);
    game->set_idleEarnType(2);
    CUtility::Debug::SetShowLog(true);
    LogCapture log;
    hub->pauseSeconds = -7200;
    EXPECT_NO_THROW(game->GetIdleEarning(true));
    EXPECT_EQ(Gold(), "0");
    hub->pauseSeconds = std::numeric_limits<std::int64_t>::max();
    EXPECT_NO_THROW(game->GetIdleEarning(true));
    CUtility::Debug::SetShowLog(false);
    const std::string paid = Gold();
    EXPECT_NE(paid, "0");
    SetGold(0);
    hub->pauseSeconds = 14400;  // exactly the cap pays the same
    game->GetIdleEarning(true);
    EXPECT_EQ(Gold(), paid);
}

TEST_F(GameControllerTest, IdleEarningsNeedAServerTimeAndAPanelTreeAndAreOffWhileTheDialogIs) {
    auto hub = std::make_shared<RecordingServices>();
    zuGame::SetServices(hub);
    AddMartWorker("w0", 0, true);
    hub->pauseSeconds = 3600;
    game->set_idleEarnType(2);
    game->GetIdleEarning(true);  // no panel tree, no server time
    game->_uiRoot = engine::GameObject::CreateUI("Tree")->AddComponent<CUtility::CTreeUIRoot>();
    game->GetIdleEarning(true);  // no server time
    CUtility::CWebWrapper::set_serverTime(kServerTime);
    game->set_idleEarnType(0);
    game->GetIdleEarning(true);  // switched off
    EXPECT_EQ(Gold(), "0");
    game->set_idleEarnType(2);
    game->GetIdleEarning(true);
    EXPECT_NE(Gold(), "0");
}

TEST_F(GameControllerTest, TheHubCarriesThePauseHandlerWhileTheControllerLives) {
    MobileServicesWrapper* hub = MobileServicesWrapper::Instance();
    EXPECT_EQ(zuGame::services().maxIdleTime(), hub->maxIdleTime());
    Init();
    ASSERT_TRUE(hub->onApplicationPause);
    SetGold(55);
    hub->onApplicationPause(true);
    EXPECT_EQ(PlayerPrefs::GetString("Player/gold"), "55");
    engine::DestroyImmediate(&game->gameObject());
    EXPECT_FALSE(hub->onApplicationPause);  // never calls a controller that is gone
    engine::DestroyImmediate(&hub->gameObject());
}

// A store purchase saves its grant and the game in one transaction that it owns: the
// controller's immediate save writes into it and commits nothing of its own.
TEST_F(GameControllerTest, AnImmediateSaveInsideAnOpenBatchJoinsIt) {
    CUtility::CWebWrapper::set_serverTime(kServerTime);
    SetGold(88);
    {
        PlayerPrefs::Batch grant;
        game->Save();
        grant.Rollback();  // the grant failed
    }
    EXPECT_FALSE(PlayerPrefs::HasKey("Player/gold"));
    EXPECT_FALSE(game->_startDateSaved);
    {
        PlayerPrefs::Batch grant;
        game->Save();
        grant.Commit();
    }
    EXPECT_EQ(PlayerPrefs::GetString("Player/gold"), "88");
    EXPECT_FALSE(game->_startDateSaved);  // not its own transaction: written again next time
    game->Save();
    EXPECT_TRUE(game->_startDateSaved);
}

std::shared_ptr<engine::AudioClip> Tone(double seconds) {
    return engine::AudioClip::Create(
        "tone", 1, 48000, std::vector<float>(static_cast<std::size_t>(seconds * 48000), 0.1f));
}

// Each jar switches the music on its own: "Boost" while one runs, and whichever ends first
// switches back to "Ordinary", even while the other still runs.
TEST_F(GameControllerTest, JarsSwitchTheMusicAndTheFirstToEndSwitchesBack) {
    engine::AudioDeviceOptions options;
    options.driver = "none";
    engine::AudioSettings::Configure(options);
    using CUtility::CAudioPlayer;
    CAudioPlayer::SetBgm("Ordinary", Tone(5));
    CAudioPlayer::SetBgm("Boost", Tone(5));
    CAudioPlayer::PlayBgm("Ordinary", 0, 0, true);
    game->player()->status().purpleJar.setFreeAmount(1);
    game->player()->status().goldJar.setFreeAmount(1);
    game->PurpleJar();  // 60 s
    Run(1.0);
    EXPECT_TRUE(CAudioPlayer::IsBgmPlaying("Boost"));
    EXPECT_FALSE(CAudioPlayer::IsBgmPlaying("Ordinary"));
    game->GoldJar();  // 30 s: ends first
    Run(31.0);
    EXPECT_TRUE(game->isPurpleJarActive());
    EXPECT_FALSE(game->isGoldJarActive());
    EXPECT_TRUE(CAudioPlayer::IsBgmPlaying("Ordinary"));
    EXPECT_FALSE(CAudioPlayer::IsBgmPlaying("Boost"));
}

}  // namespace
