/*
 * Checks how the hub measures time away from the game and what each product's purchase handler
 * grants. The time tests set a server time, move the wall clock and compare whole seconds; exit
 * times are stored by the quit hook and so need a Restart. The purchase tests call the registered
 * handlers directly, with no store or server, and read the recorded grants and the sold-out flags.
 */
#include <gtest/gtest.h>

#include <map>

#include "services/ServicesFixture.h"

namespace {

using CUtility::CWebWrapper;
using engine::PlayerPrefs;

TEST_F(ServicesTest, ExitSecondsCountTheServerTimeSinceTheLastExit) {
    struct Case {
        std::optional<double> stored;
        double serverTime;
        std::int64_t expected;
    };
    // The fraction counts before it is dropped: 1'003'600 - 1'000'000.9 is 3599.1, which gives
    // 3599. Nothing stored and no time passed both give 0.
    for (const Case& c : {Case{std::nullopt, 1'000'000, 0}, Case{1'000'000, 1'003'600, 3600},
                          Case{1'000'000.9, 1'003'600, 3599}, Case{1'003'600, 1'003'600, 0}}) {
        if (c.stored)
            PlayerPrefs::SetDouble(MobileServicesWrapper::SAVE_KEY_QUIT_TIME, *c.stored);
        else
            PlayerPrefs::DeleteKey(MobileServicesWrapper::SAVE_KEY_QUIT_TIME);
        CWebWrapper::set_serverTime(c.serverTime);
        EXPECT_EQ(Hub()->LoadExitSeconds(), c.expected) << c.serverTime;
        // The getter returns the result of the last load, so it is checked after LoadExitSeconds.
        EXPECT_EQ(Hub()->exitSeconds(), c.expected);
    }
}

TEST_F(ServicesTest, AnExitStoresTheCurrentServerTime) {
    CWebWrapper::set_serverTime(1'000'000);
    // The server time runs on with the clock, so the quit below is stored as 1'000'000 + 30.
    engine::Clock::AdvanceWallClock(30);
    // Makes the hub, whose quit hook stores the time. Without a hub in this run nothing would be
    // written.
    Hub();
    Restart(3600);  // the quit hook stores the exit time
    EXPECT_DOUBLE_EQ(PlayerPrefs::GetDouble(MobileServicesWrapper::SAVE_KEY_QUIT_TIME), 1'000'030);
    CWebWrapper::set_serverTime(1'003'630);
    EXPECT_EQ(Hub()->LoadExitSeconds(), 3600);
}

TEST_F(ServicesTest, PauseSecondsCountTheStopwatchSinceThePause) {
    auto* hub = Hub();
    EXPECT_EQ(hub->LoadPauseSeconds(), 0) << "never paused";
    CWebWrapper::set_serverTime(5'000'000);
    engine::Clock::AdvanceWallClock(120.7);
    hub->SavePauseSeconds();
    // The difference is taken first and cut to whole seconds afterwards, so 299.5 gives 299.
    // Cutting both ends first would give 420 - 120 = 300.
    engine::Clock::AdvanceWallClock(299.5);
    EXPECT_EQ(hub->LoadPauseSeconds(), 299);
    EXPECT_EQ(hub->pauseSeconds(), 299);
}

TEST_F(ServicesTest, TimeNobodyMeasuredIsNeverPaid) {
    // An online run leaves an exit time behind.
    CWebWrapper::set_serverTime(1'000'000);
    Hub()->SavePauseSeconds();
    Restart(60);
    ASSERT_TRUE(PlayerPrefs::HasKey(MobileServicesWrapper::SAVE_KEY_QUIT_TIME));

    // An offline run: no server time all along; it pauses and quits.
    Hub()->Init();
    engine::Engine::RunFor(1);
    Hub()->SavePauseSeconds();
    // A pause with no server time leaves no stamp, not even the one from the online run. The quit
    // below does the same. An old stamp left in place would make the next online start count about
    // 10'000 seconds.
    EXPECT_FALSE(PlayerPrefs::HasKey(MobileServicesWrapper::SAVE_KEY_PAUSE_TIME));
    Restart(7200);
    EXPECT_FALSE(PlayerPrefs::HasKey(MobileServicesWrapper::SAVE_KEY_QUIT_TIME));

    // The next online start counts nothing for the offline run.
    CWebWrapper::set_serverTime(1'010'000);
    EXPECT_EQ(Hub()->LoadExitSeconds(), 0);
    EXPECT_EQ(Hub()->LoadPauseSeconds(), 0);
}

TEST_F(ServicesTest, HubSettingsComeFromTheGameData) {
    auto* hub = Hub();
    EXPECT_EQ(hub->maxIdleTime(), 21600);
    EXPECT_EQ(hub->idleNotificationMessage(), "노예가 수익을 빼돌리기 시작했어요!");
}

TEST_F(ServicesTest, ThePauseHandlerHearsEveryPauseAndResume) {
    std::vector<bool> heard;
    // The handler refers to a local variable, so it must not be called after this test's body has
    // ended.
    Hub()->onApplicationPause = [&](bool paused) { heard.push_back(paused); };
    engine::Engine::SendApplicationPause(true);
    engine::Engine::SendApplicationPause(false);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

class PurchaseEventTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        GatedGameScene::gateOpen = true;
        hub = Hub();
        hub->Init();
        LoadGame();
        // Handlers grant once the game is running, so waiting here lets the tests read the grants
        // right after a call, without stepping frames.
        ASSERT_TRUE(RunUntil([] { return BillingClient::IsGameRunning(); }));
    }
    void Run(const std::string& id) {
        auto& events = hub->billingClient().onPurchased();
        const auto it = events.find(id);
        // A failed ASSERT returns from this helper and not from the test, which is why the helper
        // returns void. It keeps the end iterator from being called.
        ASSERT_NE(it, events.end()) << id;
        it->second();
    }
    MobileServicesWrapper* hub = nullptr;
};

TEST_F(PurchaseEventTest, EachProductGrantsItsJarsPurpleFirst) {
    // The order within each list matters: products with both colours must grant purple before
    // gold.
    const std::map<std::string, std::vector<Grant>> table = {
        {"consumable_category1_type1", {{'G', 10}}},
        {"consumable_category1_type2", {{'G', 20}}},
        {"consumable_category1_type3", {{'G', 30}}},
        {"consumable_category2_type1", {{'P', 10}}},
        {"consumable_category2_type2", {{'P', 20}}},
        {"consumable_category2_type3", {{'P', 30}}},
        {"consumable_category3_type1", {{'P', 10}, {'G', 10}}},
        {"consumable_category3_type2", {{'P', 20}, {'G', 20}}},
        {"consumable_category3_type3", {{'P', 30}, {'G', 30}}},
        {"promotion_type0", {{'P', 20}, {'G', 20}}},
        {"promotion_type1", {{'P', 50}, {'G', 50}}},
        {"promotion_type2", {{'P', 100}, {'G', 100}}},
    };
    // Catches a registered product that is absent from the table, which the loop below would not
    // visit.
    EXPECT_EQ(hub->billingClient().onPurchased().size(), table.size());
    for (const auto& [id, expected] : table) {
        grants.clear();
        Run(id);
        EXPECT_EQ(grants, expected) << id;
        // Consumables can be bought again, so just the promotions may leave a sold-out flag.
        EXPECT_EQ(MobileServicesWrapper::LoadSoldOut(id), id.starts_with("promotion")) << id;
    }
}

TEST_F(PurchaseEventTest, APromotionIsGrantedOnce) {
    Run("promotion_type0");
    // The flag set by the first call makes this one grant nothing, although the handler is still
    // registered in this run.
    Run("promotion_type0");
    EXPECT_EQ(grants, (std::vector<Grant>{{'P', 20}, {'G', 20}}));
}

TEST_F(PurchaseEventTest, ASoldOutPromotionIsNotRegisteredAtTheNextStart) {
    Run("promotion_type1");
    Run("promotion_type0");
    Restart(1);
    hub = Hub();
    // Handlers are registered during Init from the stored flags. Both sold promotions have a flag,
    // yet type0 keeps its handler and relies on the check made when it is called.
    hub->Init();
    const auto& events = hub->billingClient().onPurchased();
    EXPECT_FALSE(events.contains("promotion_type1"));
    EXPECT_TRUE(events.contains("promotion_type2"));
    EXPECT_TRUE(events.contains("promotion_type0")) << "the first promotion checks for itself";
}

TEST_F(PurchaseEventTest, AnEventStartedBeforeTheGameRunsGrantsOnceItDoes) {
    // SetUp has already opened the gate and loaded the game, so a new run is needed to have a hub
    // without a running game.
    Restart(1);
    hub = Hub();
    hub->Init();
    GatedGameScene::gateOpen = false;
    // The handler returns at once and waits for the game, so the grant appears in a later frame
    // after the gate opens.
    hub->billingClient().onPurchased().at("consumable_category2_type2")();
    LoadGame();
    engine::Engine::RunFor(2);
    EXPECT_TRUE(grants.empty());
    GatedGameScene::gateOpen = true;
    // The outcome of the wait is not checked here; if it times out, the list is empty and the
    // comparison below fails.
    RunUntil([&] { return !grants.empty(); });
    EXPECT_EQ(grants, (std::vector<Grant>{{'P', 20}}));
}

}  // namespace
