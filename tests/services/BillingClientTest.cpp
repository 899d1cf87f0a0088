// Store purchases against the real idlemart-server on a loopback port.
#include <gtest/gtest.h>

#include <optional>

#include "framework/runtime/Debug.h"
#include "platform/web/WebRequestPump.h"
#include "services/ServicesFixture.h"
#include "support/EngineTest.h"

namespace {

using engine::PlayerPrefs;

// Our own log lines while alive.
struct DebugLog : LogCapture {
    // The base class is built first, so capturing is already set up when log output is switched
    // on. The destructor switches output off before the capture goes away.
    DebugLog() { CUtility::Debug::SetShowLog(true); }
    ~DebugLog() { CUtility::Debug::SetShowLog(false); }
};
using engine::PurchaseChoice;

// Grants 20 gold jars, which the tests expect as {'G', 20}.
constexpr const char* kGold20 = "consumable_category1_type2";

// Each test plays one or more runs of the game against a server process shared by the suite. The
// save callback and the purchase callback write what they saw into the fields below, and the tests
// compare these afterwards. The fields belong to the fixture and not to the run, so they outlive a
// Restart; a test clears those it wants to count afresh.
class BillingTest : public ServicesTest {
protected:
    static void SetUpTestSuite() {
        server = std::make_unique<webtest::ServerProcess>();
        // This second server answers validation with status 500, so a test can have a purchase
        // refused and then go on with the working one.
        failing = std::make_unique<webtest::ServerProcess>(
            std::vector<std::string>{"--fault-status", "validation=500"});
    }
    static void TearDownTestSuite() {
        server.reset();
        failing.reset();
    }
    // An intro's start: the hub made, started and connected to the store.
    MobileServicesWrapper* StartServices(const webtest::ServerProcess& against) {
        // The address and secret settings have to be in place before the hub starts and connects.
        UseServer(against);
        hub = Hub();
        // Records the state at the moment of the save, because by the time the purchase is
        // answered the transaction is already finished and the batch closed. Tests of a failing
        // save replace this callback after StartServices returns.
        hub->billingClient().SetImmediateSave([this] {
            saveRanInBatch = PlayerPrefs::inBatch();
            unfinishedAtSave = billing().store().unfinishedTransactions().size();
            grantedAtSave = grants.size();
            savedAt = engine::Clock::Now();
            // Written inside the batch, so reading 20 back after the answer shows that the batch
            // was kept.
            PlayerPrefs::SetInt32("Player/goldJar/purchasedAmount", 20);
            ++saves;
        });
        hub->Init();
        EXPECT_TRUE(Connect(hub));
        return hub;
    }
    BillingClient& billing() { return hub->billingClient(); }
    engine::ScriptedPurchasePresenter& Scripted() {
        // A cast to a reference throws std::bad_cast if another kind of presenter is installed, so
        // a wrong setup fails the test at once.
        return dynamic_cast<engine::ScriptedPurchasePresenter&>(billing().store().presenter());
    }
    std::size_t Unfinished() { return billing().store().unfinishedTransactions().size(); }
    // Starts a purchase whose answer lands in `answer`.
    void Purchase(const std::string& id) {
        // The old answer is not cleared here. A test that buys twice resets it first, or its wait
        // would end at once on the earlier value.
        billing().Purchase(id, [this](bool ok) {
            answer = ok;
            answeredAt = engine::Clock::Now();
        });
    }

    static inline std::unique_ptr<webtest::ServerProcess> server;
    static inline std::unique_ptr<webtest::ServerProcess> failing;
    MobileServicesWrapper* hub = nullptr;
    std::optional<bool> answer;
    double answeredAt = 0;
    bool saveRanInBatch = false;
    std::size_t unfinishedAtSave = 0;
    std::size_t grantedAtSave = 0;
    double savedAt = 0;
    int saves = 0;
};

TEST_F(BillingTest, AValidPurchaseIsGrantedOnceAfterTheGameStartedThenFinishedAndAnswered) {
    StartServices(*server);
    LoadGame();  // its sequence waits for the gate
    Purchase(kGold20);
    // Validated meanwhile, but the game controller has not started.
    engine::Engine::RunFor(3);
    // An empty request queue shows that the purchase is held back by the game not running and not
    // by a slow server.
    EXPECT_EQ(engine::WebRequestPump::Default().pendingCount(), 0u) << "validated already";
    EXPECT_TRUE(grants.empty());
    EXPECT_FALSE(answer);
    EXPECT_EQ(Unfinished(), 1u);

    GatedGameScene::gateOpen = true;
    ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    EXPECT_EQ(grants, (std::vector<Grant>{{'G', 20}}));
    // Granted, then saved in one batch with the transaction still with the store, then finished.
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(saveRanInBatch);
    EXPECT_EQ(grantedAtSave, 1u);
    EXPECT_EQ(unfinishedAtSave, 1u);
    EXPECT_EQ(Unfinished(), 0u);
    // The answer follows the save by half a second. The tolerance of 0.05 is three frames at 60
    // frames a second.
    EXPECT_NEAR(answeredAt - savedAt, 0.5, 0.05);
    EXPECT_EQ(PlayerPrefs::GetInt32("Player/goldJar/purchasedAmount"), 20);

    // Nothing comes back at the next connection.
    Restart(1);
    GatedGameScene::gateOpen = true;
    // Grants from the first run are dropped, so anything in the list at the end was granted by the
    // second run.
    grants.clear();
    StartServices(*server);
    LoadGame();
    engine::Engine::RunFor(3);
    EXPECT_TRUE(grants.empty());
}

TEST_F(BillingTest, ARefusedValidationAnswersFalseAndTheNextConnectionGrantsItOnce) {
    GatedGameScene::gateOpen = true;
    StartServices(*failing);
    LoadGame();
    {
        // The log is captured just for this block, which ends once the answer and its error line
        // have been checked.
        DebugLog log;
        Purchase(kGold20);
        ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }));
        EXPECT_TRUE(log.contains("error: BillingClient : Response 500 - "));
    }
    EXPECT_FALSE(*answer);
    // The extra second gives a late grant the time to show up before the list is checked.
    engine::Engine::RunFor(1);
    EXPECT_TRUE(grants.empty());
    EXPECT_EQ(Unfinished(), 1u) << "the transaction stays with the store";

    // Erasing the game's save data does not erase what the store holds.
    PlayerPrefs::DeleteAll();
    Restart(60);
    GatedGameScene::gateOpen = true;
    StartServices(*server);  // connecting restores it
    LoadGame();
    // The grant comes before the transaction is finished, so waiting for the grant alone could end
    // too early. The two seconds that follow would reveal a second grant.
    ASSERT_TRUE(RunUntil([&] { return !grants.empty() && Unfinished() == 0; }));
    engine::Engine::RunFor(2);
    EXPECT_EQ(grants, (std::vector<Grant>{{'G', 20}}));
}

TEST_F(BillingTest, AForgedTokenIsRefusedByTheServerAndGrantsNothing) {
    webtest::WriteFile(dir / "forged-secret", "not-the-server-secret-0123456789\n");
    GatedGameScene::gateOpen = true;
    // The store signs its tokens with this other file while the server keeps its own secret, so
    // the signatures do not match. StartServices is not used here because it passes the server's
    // own secret file.
    UseServer(*server, (dir / "forged-secret").string());
    hub = Hub();
    hub->Init();
    ASSERT_TRUE(Connect(hub));
    LoadGame();
    {
        DebugLog log;
        Purchase("promotion_type2");
        ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }));
        EXPECT_TRUE(log.contains("error: BillingClient : Response 403 - "))
            << "refused by the server";
    }
    EXPECT_FALSE(*answer);
    engine::Engine::RunFor(1);
    EXPECT_TRUE(grants.empty());
    // A promotion is used because it also has a sold-out flag, which a refused purchase must leave
    // unset.
    EXPECT_FALSE(MobileServicesWrapper::LoadSoldOut("promotion_type2"));
}

TEST_F(BillingTest, AnOrderAlreadyGrantedIsFinishedButNotGrantedAgain) {
    GatedGameScene::gateOpen = true;
    StartServices(*server);
    LoadGame();
    // A crash after the grant's save and before the finish: the save holds the order id.
    hub->billingClient().SetImmediateSave([] { throw std::runtime_error("power cut"); });
    Purchase("consumable_category3_type1");
    ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer) << "a grant that could not be saved is not finished";
    ASSERT_EQ(Unfinished(), 1u);
    // Copied before the restart, which replaces the store. The size check above makes index 0
    // valid.
    const std::string order = billing().store().unfinishedTransactions()[0].purchase.orderId;
    EXPECT_FALSE(BillingClient::IsOrderGranted(order)) << "the batch rolled back";
    PlayerPrefs::SetBool(std::string(BillingClient::SAVE_KEY_GRANTED_ORDER) + order, true);

    Restart(5);
    GatedGameScene::gateOpen = true;
    grants.clear();
    StartServices(*server);
    LoadGame();
    ASSERT_TRUE(RunUntil([&] { return Unfinished() == 0; }));
    engine::Engine::RunFor(1);
    EXPECT_TRUE(grants.empty());
    // The first run's save callback was replaced by the throwing one, so a count of zero shows
    // that the second run finished the order without saving a grant.
    EXPECT_EQ(saves, 0);
}

TEST_F(BillingTest, AGrantThatCouldNotBeSavedComesBackAndIsGrantedOnce) {
    GatedGameScene::gateOpen = true;
    StartServices(*server);
    LoadGame();
    // Unlike the test above, nothing is written by hand afterwards: the order id stays unknown,
    // and so the next run has to grant the order.
    hub->billingClient().SetImmediateSave([] { throw std::runtime_error("disk full"); });
    Purchase("promotion_type0");
    ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
    EXPECT_FALSE(MobileServicesWrapper::LoadSoldOut("promotion_type0"))
        << "the sold-out flag is in the rolled-back batch";

    Restart(5);
    GatedGameScene::gateOpen = true;
    grants.clear();
    StartServices(*server);
    LoadGame();
    ASSERT_TRUE(RunUntil([&] { return Unfinished() == 0; }));
    engine::Engine::RunFor(1);
    // The list was cleared after the restart, so one purple and one gold entry mean exactly one
    // grant in the second run.
    EXPECT_EQ(grants, (std::vector<Grant>{{'P', 20}, {'G', 20}}));
    EXPECT_TRUE(MobileServicesWrapper::LoadSoldOut("promotion_type0"));
}

TEST_F(BillingTest, WithoutTheGamesJarOperationsThePurchaseStaysWithTheStore) {
    GatedGameScene::gateOpen = true;
    StartServices(*server);
    // Must come after StartServices, because Hub() installs the recording grants each time it is
    // called. A later call to Hub() would put them back.
    hub->SetJarGrants({});
    LoadGame();
    Purchase("promotion_type0");
    ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
    EXPECT_EQ(Unfinished(), 1u);
    EXPECT_FALSE(MobileServicesWrapper::LoadSoldOut("promotion_type0"));
}

TEST_F(BillingTest, ASoldOutPromotionStaysSoldOutAcrossRunsAndStartsNothing) {
    GatedGameScene::gateOpen = true;
    StartServices(*server);
    LoadGame();
    Purchase("promotion_type1");
    ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(*answer);

    Restart(30);
    GatedGameScene::gateOpen = true;
    grants.clear();
    // Still holds true from the first run, and the check below needs it empty to show that no
    // answer came.
    answer.reset();
    StartServices(*server);
    LoadGame();
    EXPECT_TRUE(MobileServicesWrapper::LoadSoldOut("promotion_type1"));
    // The presenter would answer "buy": nothing may ask it.
    Scripted().Script(PurchaseChoice::Buy);
    Purchase("promotion_type1");
    engine::Engine::RunFor(3);
    // A sold-out product gets no answer at all, not even false, so a caller must not wait for one.
    EXPECT_FALSE(answer);
    EXPECT_TRUE(grants.empty());
    EXPECT_EQ(Unfinished(), 0u);
}

TEST_F(BillingTest, ACancelOrFailureAnswersFalseAndGrantsNothing) {
    GatedGameScene::gateOpen = true;
    StartServices(*server);
    LoadGame();
    for (PurchaseChoice choice : {PurchaseChoice::Cancel, PurchaseChoice::Fail}) {
        // Without the reset the second round would see the answer of the first and end its wait at
        // once.
        answer.reset();
        Scripted().Script(choice);
        Purchase(kGold20);
        ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }));
        EXPECT_FALSE(*answer);
    }
    engine::Engine::RunFor(1);
    EXPECT_TRUE(grants.empty());
    EXPECT_EQ(Unfinished(), 0u);
}

TEST_F(BillingTest, ASecondPurchaseReplacesTheFirstCallback) {
    GatedGameScene::gateOpen = true;
    StartServices(*server);
    LoadGame();
    int firstAnswers = 0;
    // No frame runs before the next purchase, so this one is still open when its callback is
    // replaced.
    billing().Purchase(kGold20, [&](bool) { ++firstAnswers; });
    Purchase("consumable_category2_type1");
    ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }));
    engine::Engine::RunFor(2);
    EXPECT_TRUE(*answer);
    EXPECT_EQ(firstAnswers, 0);
    // Replacing the callback does not cancel the purchase: 20 gold jars come from the first and 10
    // purple jars from the second.
    EXPECT_EQ(grants.size(), 2u) << "both purchases are granted";
}

TEST_F(BillingTest, AFailedConnectionIsAnsweredFalse) {
    // Set before the hub is made and connected. StartServices cannot be used, as it expects the
    // connection to succeed.
    Set("store.fail_connect", "true");
    UseServer(*server);
    hub = Hub();
    hub->Init();
    EXPECT_FALSE(Connect(hub));
    EXPECT_FALSE(billing().isConnected());
    EXPECT_TRUE(billing().productsEnumerable().empty());
}

TEST_F(BillingTest, ConnectedProductsAreListedById) {
    StartServices(*server);
    const engine::StoreProduct* product = hub->GetProduct("promotion_type0");
    ASSERT_NE(product, nullptr);
    EXPECT_FALSE(product->price.empty());
    EXPECT_EQ(hub->GetProduct("no_such_product"), nullptr);
    // Three categories of three consumables and three promotions make 9 + 3 = 12.
    EXPECT_EQ(billing().productsEnumerable().size(), 12u);
}

}  // namespace
