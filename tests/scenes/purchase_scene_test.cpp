// Store purchases while the game scene runs, against the real game server: a pack of 20 gold
// jars is validated, granted to the running game once and shown on its button; after a
// crash between the grant's save and the store's finish the next start grants nothing more.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "framework/runtime/Debug.h"
#include "platform/services/StoreService.h"
#include "scenes/StartupFixture.h"
#include "services/MobileServicesWrapper.h"
#include "support/EngineTest.h"

namespace {

constexpr const char* kGold20 = "consumable_category1_type2";
constexpr const char* kGoldJarLabel = "Canvas/pnGame/pnBottom/btnGoldJar/lbAmount";

class PurchaseSceneTest : public StartupTest {
protected:
    void StartAgainst(const webtest::ServerProcess& server) {
        UseServer(server);
        engine::Settings::Set("store.token_secret_file", server.secretFile.string());
        Start();
        ASSERT_TRUE(RunUntilGameIsUp());
    }
    void TearDown() override {
        engine::Settings::Remove("store.token_secret_file");
        StartupTest::TearDown();
    }
    // Buys through the hub as the shop's button would; the answer lands in `answer`.
    void Buy(const char* productId) {
        answer.reset();
        MobileServicesWrapper::Instance()->billingClient().Purchase(
            productId, [this](bool ok) { answer = ok; });
    }
    static std::int32_t PurchasedGoldJars() {
        return zuGame::Instance()->player()->status().goldJar.purchasedAmount();
    }
    static std::size_t Unfinished() {
        return MobileServicesWrapper::Instance()
            ->billingClient()
            .store()
            .unfinishedTransactions()
            .size();
    }
    std::filesystem::path TransactionsFile() const {
        return dir.path() / std::string(engine::StoreService::kTransactionsFileName);
    }

    std::optional<bool> answer;
};

TEST_F(PurchaseSceneTest, APackOfGoldJarsIsGrantedToTheRunningGameOnce) {
    webtest::ServerProcess server;
    StartAgainst(server);
    ASSERT_EQ(PurchasedGoldJars(), 0);
    Buy(kGold20);
    ASSERT_TRUE(driver.RunUntil([this] { return answer.has_value(); }, 20));
    EXPECT_TRUE(*answer);
    EXPECT_EQ(PurchasedGoldJars(), 20);
    EXPECT_EQ(driver.ReadText(kGoldJarLabel).value_or(""), "x 20");
    EXPECT_EQ(Unfinished(), 0u);

    // The next start reads the jars back and the store delivers nothing again.
    engine::Engine::SendApplicationQuit();
    engine::Engine::Shutdown();
    StartAgainst(server);
    driver.RunFor(3);
    EXPECT_EQ(PurchasedGoldJars(), 20);
}

TEST_F(PurchaseSceneTest, ACrashBetweenTheGrantsSaveAndTheFinishGrantsNothingMoreAtTheNextStart) {
    // The validation takes a second, long enough to see the transaction waiting on disk.
    webtest::ServerProcess server({"--fault-delay", "validation=1"});
    StartAgainst(server);
    Buy(kGold20);
    driver.RunFor(0.3);
    ASSERT_EQ(Unfinished(), 1u);
    const std::string waiting = webtest::ReadFile(TransactionsFile());
    ASSERT_FALSE(waiting.empty());
    ASSERT_TRUE(driver.RunUntil([this] { return answer.has_value(); }, 20));
    ASSERT_TRUE(*answer);
    ASSERT_EQ(PurchasedGoldJars(), 20);

    // What a kill right after the grant's commit leaves: the grant saved, the transaction
    // still with the store. No quit hooks run.
    engine::Engine::Shutdown();
    webtest::WriteFile(TransactionsFile(), waiting);

    CUtility::Debug::SetShowLog(true);
    LogCapture log;
    StartAgainst(server);
    ASSERT_TRUE(driver.RunUntil([] { return Unfinished() == 0; }, 20)) << "finished now";
    CUtility::Debug::SetShowLog(false);
    EXPECT_TRUE(log.contains("was granted before; finishing it"));
    driver.RunFor(2);
    EXPECT_EQ(PurchasedGoldJars(), 20) << "granted exactly once in total";
    EXPECT_EQ(driver.ReadText(kGoldJarLabel).value_or(""), "x 20");
}

}  // namespace

namespace {

TEST_F(PurchaseSceneTest, AfterErasedDataAndASecondStartUpAPurchaseIsGrantedOnce) {
    webtest::ServerProcess server;
    StartAgainst(server);
    zuGame::Instance()->ClearData();  // the intro runs again, the hub is started again
    ASSERT_TRUE(driver.RunUntil([] { return intro() != nullptr; }, 5));
    ASSERT_TRUE(RunUntilGameIsUp());
    Buy(kGold20);
    ASSERT_TRUE(driver.RunUntil([this] { return answer.has_value(); }, 20));
    EXPECT_TRUE(*answer);
    driver.RunFor(1);
    EXPECT_EQ(PurchasedGoldJars(), 20);
}

}  // namespace
