// The game screen over a running game controller, played through the test driver.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/bignum/BigNumberUtility.h"
#include "core/data/GameData.h"
#include "core/economy/zuGame.h"
#include "core/economy/zuGameServices.h"
#include "core/economy/zuMart.h"
#include "core/economy/zuPlayerStatus.h"
#include "core/economy/zuWorker.h"
#include "core/floor/zuCustomer.h"
#include "core/floor/zuCustomerQueue.h"
#include "framework/web/CWebWrapper.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/app/Settings.h"
#include "platform/app/SystemLanguage.h"
#include "platform/pool/Pools.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/save/PlayerPrefs.h"
#include "platform/services/AdsService.h"
#include "platform/testing/GameDriver.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTestSupport.h"
#include "services/MobileServicesWrapper.h"
#include "ui/panels/zuGameScreenLayout.h"
#include "ui/panels/zuUiDisplay.h"
#include "ui/panels/zuUiGame.h"
#include "ui/panels/zuUiIdleEarning.h"
#include "ui/panels/zuUiServiceLinks.h"
#include "ui/panels/zuUiTextDisplay.h"
#include "ui/tree/CTreeUIRoot.h"

using engine::GameDriver;
using engine::GameObject;
using engine::SystemLanguage;

namespace {

// Full paths from the canvas down. Renaming or moving an object in the layout breaks the lookups
// made with them.
constexpr const char* kGold = "Canvas/pnGame/pnTop/lbGold";
constexpr const char* kTotalIncome = "Canvas/pnGame/pnBottom/lbTotalIncomeGold";
constexpr const char* kPurpleJar = "Canvas/pnGame/pnBottom/btnPurpleJar";
constexpr const char* kPurpleJarAmount = "Canvas/pnGame/pnBottom/btnPurpleJar/lbAmount";
constexpr const char* kGoldJar = "Canvas/pnGame/pnBottom/btnGoldJar";
constexpr const char* kGoldJarAmount = "Canvas/pnGame/pnBottom/btnGoldJar/lbAmount";
constexpr const char* kAct = "Canvas/pnGame/pnFloor/btnAct";

// The hub as the idle earnings see it: a fixed time away, no notifications.
class AwayHub final : public zuGameServices {
public:
    // Set by a test before it asks for idle earnings. SaveExitSeconds leaves it alone, so several
    // returns in one test are measured from the same exit time.
    std::int64_t exitSeconds = 0;
    void SetPauseHandler(std::function<void(bool)>) override {}
    std::int64_t maxIdleTime() const override { return 14400; }
    std::string idleNotificationMessage() const override { return {}; }
    std::int64_t LoadExitSeconds() override { return exitSeconds; }
    std::int64_t LoadPauseSeconds() override { return 0; }
    void SaveExitSeconds() override {}
    void SavePauseSeconds() override {}
    void AddIdleNotification(const std::string&, const std::string&, std::int64_t) override {}
    void RemoveIdleNotification() override {}
};

class HudTest : public UiTest {
protected:
    // Order matters: store, pools, language and services come before the game, so that the game
    // starts with an empty store and finds the hub. The screen follows, and the game gets its tree
    // before the first frame.
    void SetUp() override {
        UiTest::SetUp();
        engine::PlayerPrefs::Close();  // a fresh store in memory
        engine::Pools::Clear();
        UseLanguage(SystemLanguage::Korean);
        hub = std::make_shared<AwayHub>();
        zuGame::SetServices(hub);
        game = GameObject::Create("Game")->AddConfigured<zuGame>([](zuGame& g) {
            g._dontDestroy = false;
            g.Configure(zuGameData::Current());
        });
        screen = zuGameScreenLayout::Build(zuGameData::Current());
        // The game opens its idle earnings dialog through this tree; the dialog tests watch the
        // same tree to see it appear.
        game->_uiRoot = screen.tree;
        driver.RunFrames(2);  // the tree shows the game screen, whose panels then subscribe
    }
    // The language override goes before the postfixes are reset, so that no unit words of a test's
    // language remain for the next one.
    void TearDown() override {
        zuUiServiceLinks::Unwire();
        zuGame::SetServices(nullptr);
        engine::Pools::Clear();
        language.reset();
        BigNumberUtility::ResetPostfixes();
        engine::PlayerPrefs::Close();
        UiTest::TearDown();
    }
    void UseLanguage(SystemLanguage l) {
        // The old override is destroyed before the new one is made. With a plain assignment the
        // new one would be constructed first and the old one's destructor would run after it,
        // which could undo the new language.
        language.reset();
        language = std::make_unique<engine::SystemLanguageOverride>(l);
        // The postfixes are kept between uses, so they must be dropped for amounts to follow the
        // new language.
        BigNumberUtility::ResetPostfixes();
    }
    zuPlayerStatus& status() { return game->player()->status(); }
    engine::ui::Button* button(const char* path) {
        return driver.FindComponent<engine::ui::Button>(path);
    }
    // The timer picture's fill: 1 right after a jar is used, 0 when no jar is running. The jar's
    // path must have an spTimer image beneath it.
    float fill(const char* jar) {
        return driver.FindComponent<engine::ui::Image>(std::string(jar) + "/spTimer")->fillAmount();
    }

    // A pointer, unlike a plain member, lets a test change the language halfway.
    std::unique_ptr<engine::SystemLanguageOverride> language;
    std::shared_ptr<AwayHub> hub;
    zuGame* game = nullptr;
    zuGameScreenLayout::Screen screen;
    GameDriver driver;
};

// A block is four digits in Korean and three in English. The two labels show the same amount but
// keep a different number of leading blocks, so large amounts are cut differently.
struct NotationCase {
    SystemLanguage language;
    const char* amount;
    const char* gold;         // up to three blocks
    const char* totalIncome;  // up to four blocks
};

TEST_F(HudTest, AmountsAreShownInTheNotationOfTheDeviceLanguage) {
    // For 1234567890123 the Korean blocks are 1, 2345, 6789 and 0123. Gold keeps three,
    // 1조2345억6789만; the income keeps the fourth as 123, without its leading zero. In 100120000 the
    // blocks are 1, 0012 and 0000, and the zero block is left out. English 123456789012 has four
    // blocks: the income shows them all, gold shows three and marks the dropped one with K.
    const NotationCase cases[] = {
        {SystemLanguage::Korean, "0", "0", "0"},
        {SystemLanguage::Korean, "1234", "1,234", "1,234"},  // fewer than BU + 1 digits
        {SystemLanguage::Korean, "12345", "1만2345", "1만2345"},
        {SystemLanguage::Korean, "123456789", "1억2345만6789", "1억2345만6789"},
        {SystemLanguage::Korean, "100120000", "1억12만", "1억12만"},
        {SystemLanguage::Korean, "1234567890123", "1조2345억6789만", "1조2345억6789만123"},
        {SystemLanguage::English, "123", "123", "123"},
        {SystemLanguage::English, "1234567", "1,234,567", "1,234,567"},
        {SystemLanguage::English, "123456789012", "123,456,789K", "123,456,789,012"},
    };
    for (const NotationCase& c : cases) {
        SCOPED_TRACE(c.amount);
        UseLanguage(c.language);
        // Back to zero before each amount, so that every non-zero one is a gain. Without this,
        // going from 123456789 to 100120000 would count as spending and the total income would not
        // follow.
        status().Reset();
        status().gold.setValue(BigInteger::Parse(c.amount));  // a gain: the income follows
        // Read without running a frame: the labels are redrawn by their subscription as the value
        // is set.
        EXPECT_EQ(driver.ReadText(kGold), c.gold);
        EXPECT_EQ(driver.ReadText(kTotalIncome), c.totalIncome);
    }
}

TEST_F(HudTest, AStoredNineDigitGoldIsShownWithKoreanUnitWords) {
    engine::PlayerPrefs::SetString("Player/gold", "123456789");
    engine::PlayerPrefs::SetString("Player/beforeGold", "123456789");
    // Differs from the gold on purpose. The label must show exactly this number, so loading gold
    // from the store must not be added to the income as if it had just been earned.
    engine::PlayerPrefs::SetString("Player/totalIncome", "987654321");
    game->player()->Load();
    EXPECT_EQ(driver.ReadText(kGold), "1억2345만6789");
    EXPECT_EQ(driver.ReadText(kTotalIncome), "9억8765만4321");
    // Spending redraws the label; the total income stays.
    const std::string income = *driver.ReadText(kTotalIncome);
    status().gold.setValue(BigInteger(2345));
    EXPECT_EQ(driver.ReadText(kGold), "2,345");
    EXPECT_EQ(driver.ReadText(kTotalIncome), income);
}

TEST_F(HudTest, AJarButtonWorksOnlyWithStockAndShowsItsTimer) {
    EXPECT_EQ(driver.ReadText(kPurpleJarAmount), "x 0");
    EXPECT_EQ(driver.ReadText(kGoldJarAmount), "x 0");
    // With no stock the click must fail because the button is not interactable, and not because
    // something covers it or the path is wrong; hence the look at the reason.
    const auto refused = driver.Click(kPurpleJar);
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.detail.find("not interactable"), std::string::npos) << refused.detail;

    // Free and purchased jars are added separately but share one label, so one of each reads "x
    // 2". The gold jar must stay unaffected.
    game->AddFreePurpleJar(1);
    game->AddPurchasedPurpleJar(1);
    EXPECT_EQ(driver.ReadText(kPurpleJarAmount), "x 2");
    EXPECT_TRUE(button(kPurpleJar)->interactable());
    EXPECT_FALSE(button(kGoldJar)->interactable());

    const auto used = driver.Click(kPurpleJar);
    ASSERT_TRUE(used) << used.detail;
    EXPECT_TRUE(game->isPurpleJarActive());
    EXPECT_EQ(driver.ReadText(kPurpleJarAmount), "x 1");
    // A small tolerance, since the timer may already have run for a moment when it is read.
    EXPECT_NEAR(fill(kPurpleJar), 1, 0.01);
    EXPECT_EQ(fill(kGoldJar), 0);
    const float duration = zuGameData::Current().game.purpleJarDuration;
    // Half the duration leaves half the fill.
    driver.RunFor(duration / 2);
    EXPECT_NEAR(fill(kPurpleJar), 0.5, 0.02);
    // Using a second jar at half time sets the timer back to full instead of adding to it. It also
    // takes the last jar, so the button goes dead while the effect is still running.
    ASSERT_TRUE(driver.Click(kPurpleJar));  // restarts at the full duration
    EXPECT_NEAR(fill(kPurpleJar), 1, 0.01);
    EXPECT_EQ(driver.ReadText(kPurpleJarAmount), "x 0");
    EXPECT_FALSE(button(kPurpleJar)->interactable());
    // Half a second beyond the duration, so that the end does not depend on how the frames fall.
    driver.RunFor(duration + 0.5);
    EXPECT_FALSE(game->isPurpleJarActive());
    EXPECT_EQ(fill(kPurpleJar), 0);
}

TEST_F(HudTest, PanelsSubscribeOnceForTheirLife) {
    const std::size_t before = status().gold.reactiveValue().subscriberCount();
    GameObject& panels = screen.game->gameObject();
    // Switching the panels off and on again must not subscribe them a second time, as each change
    // would then be drawn twice. The count taken before has to be the same afterwards.
    panels.SetActive(false);
    driver.RunFrames(1);
    panels.SetActive(true);
    driver.RunFrames(2);
    EXPECT_EQ(status().gold.reactiveValue().subscriberCount(), before);
    // Destroying the canvas must end the panels' subscriptions. The value set after it would
    // otherwise be handed to destroyed labels.
    engine::DestroyImmediate(&screen.canvas->gameObject());
    EXPECT_LT(status().gold.reactiveValue().subscriberCount(), before);
    status().gold.setValue(BigInteger(5));  // nobody draws into the gone panels
}

// A worker on the first place of the floor with a customer already at its counter.
class SaleTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        // The least a customer needs to animate: a looping walk, and a short payment that the
        // Action trigger starts.
        auto controller = std::make_shared<engine::AnimatorController>("Customer");
        controller->AddParameter("Action", engine::AnimatorParameterType::Trigger);
        controller->AddState("Walk", 0.5f, true);
        controller->AddState("Pay", 0.2f, false);
        controller->AddTransition("", "Pay").When("Action");
        customerTemplate = std::make_shared<engine::ObjectTemplate>(
            "Customers/test", [controller](GameObject* parent) {
                // Every spawned customer has its sprite on a child object. The animator gets the
                // controller before zuCustomer is added, so that it is there when the customer
                // looks for it.
                GameObject* c = GameObject::CreateUI("Customer", parent);
                GameObject::CreateUI("Sprite", c)->AddComponent<engine::SpriteRenderer>();
                c->AddComponent<engine::Animator>()->set_controller(controller);
                c->AddComponent<zuCustomer>();
                return c;
            });
        mart = game->currentMart();
        // No sale is critical until a test raises crit to 1. With a bonus of 1 a critical sale
        // then pays the price once more, twice in all.
        mart->property().crit = 0;
        mart->property().critBonus = 1;
        // Customers arrive almost at once, so the two frames in QueueCustomer are enough to bring
        // one to the counter.
        mart->property().moveDuration = 1e-4f;
        // Clears all the mart's values, so that only the selling price set below counts. That
        // price is exact as a float because 123450000 is 15431250 × 8, and 15431250 fits into a
        // float's 24 bits.
        for (auto& item : mart->status()._items) {
            item.primaryValue = 0;
            item.valuePerLevel = 0;
        }
        // A 9-digit price, exact as a float.
        mart->status()._items[zuMartStatus::kSellPrice].primaryValue = 123450000.0f;

        queue = screen.queueSlots[0]->AddComponent<zuCustomerQueue>();
        // Queue and worker both sit on the first place, and the worker gets that queue to manage,
        // so a tap on the act control finds a customer waiting there.
        worker = screen.workerSlots[0]->AddConfigured<zuWorker>([&](zuWorker& w) {
            w._property.name = "tester";
            w._manageQueue = queue;
            // The status starts without items here, so they are added by hand, with room for
            // levels up to 10.
            for (int i = 0; i < 3; ++i)
                w._status._items.emplace_back().maxLevel = 10;
        });
        worker->set_enabled(false);  // no selling loop: sales come from taps only
        worker->set_isHired(true);
        // The mart must know the worker as well; adding the component to the place does not enter
        // it in the mart's list.
        mart->workers().emplace_back(worker);
    }
    // Brings one customer to the counter. Each sale uses one up, so call it before every tap that
    // should sell. The assertion at the end ends only this helper, not the test that called it.
    void QueueCustomer() {
        GameObject* o = engine::Pools::Spawn(customerTemplate, {}, {}, &queue->gameObject());
        queue->Push(o->GetComponent<zuCustomer>());
        queue->Round();
        driver.RunFrames(2);
        ASSERT_TRUE(queue->IsReady());
    }
    // The texts floating in a layer now.
    std::vector<zuUiTextDisplay*> Floating(const char* layer) {
        std::vector<zuUiTextDisplay*> shown;
        GameObject* root = driver.Find(std::string("Canvas/pnGame/") + layer);
        for (const auto& child : root->children()) {
            auto* text = child->GetComponent<zuUiTextDisplay>();
            // Finished texts go back to the pool but may still hang under the layer, inactive, so
            // only active ones count.
            if (text && child->activeInHierarchy()) shown.push_back(text);
        }
        return shown;
    }

    std::shared_ptr<engine::ObjectTemplate> customerTemplate;
    zuMart* mart = nullptr;
    zuCustomerQueue* queue = nullptr;
    zuWorker* worker = nullptr;
};

TEST_F(SaleTest, ASaleAndACriticalSaleFloatDifferently) {
    QueueCustomer();
    // The worker's own loop is off, so this tap makes the one sale: 123450000, shown as 1억2345만.
    ASSERT_TRUE(driver.Click(kAct));
    EXPECT_EQ(driver.ReadText(kGold), "1억2345만");
    std::vector<zuUiTextDisplay*> sale = Floating("pnTexts0");
    ASSERT_EQ(sale.size(), 1u);
    EXPECT_TRUE(Floating("pnTexts1").empty());
    EXPECT_EQ(sale[0]->value(), "1억2345만");  // two blocks
    EXPECT_EQ(sale[0]->color(), engine::Color::white());
    EXPECT_EQ(sale[0]->fontSize(), sale[0]->_lbValue->fontSize());
    // Kept to see later that the text has risen.
    const float saleY = sale[0]->rectTransform()->anchoredPosition().y;

    mart->property().crit = 1;  // every sale critical: twice the price
    QueueCustomer();
    ASSERT_TRUE(driver.Click(kAct));
    // The first sale's 123450000 plus a critical 246900000 makes 370350000. The floating text
    // shows only the critical sale's own amount, cut to its first block: 2억.
    EXPECT_EQ(driver.ReadText(kGold), "3억7035만");
    std::vector<zuUiTextDisplay*> crit = Floating("pnTexts1");
    ASSERT_EQ(crit.size(), 1u);
    EXPECT_EQ(crit[0]->value(), "2억");  // one block
    EXPECT_EQ(crit[0]->color(), (engine::Color{1, 0.87890625f, 0, 1}));
    EXPECT_EQ(crit[0]->fontSize(), sale[0]->fontSize());
    // The sale has risen meanwhile; the critical one pops out where it is, from a fifth of
    // its size to 2.2 times.
    EXPECT_GT(sale[0]->rectTransform()->anchoredPosition().y, saleY);
    EXPECT_EQ(sale[0]->transform().localScale(), engine::Vector3::one());
    // Still growing at this point; half a second later it must have reached 2.2 and stayed at the
    // same height.
    EXPECT_LT(crit[0]->transform().localScale().x, 2.2f);
    const float critY = crit[0]->rectTransform()->anchoredPosition().y;
    driver.RunFor(0.5);
    EXPECT_NEAR(crit[0]->transform().localScale().x, 2.2f, 1e-3);
    EXPECT_EQ(crit[0]->rectTransform()->anchoredPosition().y, critY);
    // The critical text stands higher above the worker.
    EXPECT_GT(crit[0]->transform().position().y, screen.workerSlots[0]->transform().position().y);
    // A second and a half after the critical sale both texts must have left their layers.
    driver.RunFor(1.0);
    EXPECT_TRUE(Floating("pnTexts0").empty());
    EXPECT_TRUE(Floating("pnTexts1").empty());
}

TEST_F(SaleTest, TheIdleEarningsDialogOpensOverTheGameAndPaysOnClosing) {
    // The hub's advertisements, each loaded in half a second and shown for two.
    for (const auto& [key, value] : {std::pair{"ads.load_seconds", "0.5"}, {"ads.seconds", "2"}})
        engine::Settings::Set(key, value);
    Advertisement& ads = MobileServicesWrapper::Instance()->advertisement();
    // After the settings, so that the loading and showing times above are the ones used.
    ads.Init();
    CUtility::CWebWrapper::set_serverTime(6.4e10);
    // Set once for both rounds, so both are paid for the same time away. The comparison of the two
    // payments at the end relies on it.
    hub->exitSeconds = 3600;

    // Closed without the advertisement, then with it watched to the end: twice as much.
    BigInteger paid[2];
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Taken anew in each round, because the first round's payment is already in the gold of
        // the second.
        const BigInteger before = status().gold.value();
        game->GetIdleEarning(false);
        ASSERT_EQ(screen.tree->curNode(), screen.idleEarning);
        EXPECT_TRUE(driver.IsShown("Canvas/pnGame"));  // the game stays beneath
        // 0 while the dialog is open and 1 once it has closed.
        EXPECT_EQ(zuGame::idleEarnType(), 0);
        const std::string description =
            *driver.ReadText("Canvas/pnIdleEarn/pnWindow/lbDescription");
        EXPECT_NE(description.find("자리를 비운 동안 "), std::string::npos) << description;
        EXPECT_EQ(driver.ReadText("Canvas/pnIdleEarn/pnWindow/lbAdBonus"),
                  "광고를 보면 2배로 받아요");
        // A second return while it is open pays nothing and opens nothing more.
        game->GetIdleEarning(false);
        // One entry, the game screen beneath. A second dialog would make it two, and the player
        // would have to close both.
        EXPECT_EQ(screen.tree->historySize(), 1u);
        EXPECT_EQ(status().gold.value(), before);

        if (round == 0) {
            ASSERT_TRUE(driver.Click("Canvas/pnIdleEarn/pnWindow/btnClose"));
        } else {
            // The advertisement loads in half a second, so two seconds of waiting are ample. The
            // outcome must be scripted before the button is pressed, since the press starts the
            // showing.
            ASSERT_TRUE(driver.RunUntil([&] { return ads.isReady(); }, 2));
            ads.client(Advertisement::kNetwork)
                ->scriptedPresenter()
                ->Script(engine::AdShowResult::Finished);
            ASSERT_TRUE(driver.Click("Canvas/pnIdleEarn/pnWindow/btnViewAd"));
            EXPECT_EQ(screen.tree->curNode(), screen.idleEarning);  // while it plays
            // Shown for two seconds, so three are allowed. The dialog must close by itself when
            // the advertisement ends.
            ASSERT_TRUE(driver.RunUntil([&] { return screen.tree->curNode() == screen.game; }, 3));
        }
        EXPECT_EQ(screen.tree->curNode(), screen.game);
        EXPECT_EQ(zuGame::idleEarnType(), 1);
        // What this round has added to the gold; it is only credited once the dialog closes.
        paid[round] = status().gold.value() - before;
        EXPECT_GT(paid[round], BigInteger(0));
        // The credited gold floats up from the dialog, with a "+".
        auto* shown =
            driver.Find("Canvas/pnGame/pnTexts0")->GetComponentInChildren<zuUiTextDisplay>();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->value().front(), '+');
        driver.PressBack();  // a later back key opens the exit confirmation, pays nothing
        EXPECT_EQ(screen.tree->curNode()->gameObject().name(), "pnExitGame");
        // Leaves the exit confirmation, so that the next round starts on the game screen. The gold
        // is compared once more to show that neither back key ran the payment again.
        driver.PressBack();
        EXPECT_EQ(status().gold.value() - before, paid[round]);
    }
    EXPECT_EQ(paid[1], paid[0] * BigInteger(2));
    // The settings outlive the fixture, so a test has to remove what it set.
    engine::Settings::Remove("ads.load_seconds");
    engine::Settings::Remove("ads.seconds");
}

TEST_F(SaleTest, WithNoAdvertisementReadyTheDialogStaysOpenAndCanBeClosed) {
    // Far longer than the three seconds run below, so no advertisement becomes ready during the
    // test.
    engine::Settings::Set("ads.load_seconds", "100");
    MobileServicesWrapper::Instance()->advertisement().Init();
    CUtility::CWebWrapper::set_serverTime(6.4e10);
    hub->exitSeconds = 3600;
    const BigInteger before = status().gold.value();
    game->GetIdleEarning(false);
    driver.RunFrames(1);
    ASSERT_TRUE(driver.Click("Canvas/pnIdleEarn/pnWindow/btnViewAd"));
    driver.RunFor(3);
    EXPECT_EQ(screen.tree->curNode(), screen.idleEarning);
    // Pressing the button without an advertisement must neither pay nor lose the earnings; they
    // are credited only by the close button below.
    EXPECT_EQ(status().gold.value(), before);
    ASSERT_TRUE(driver.Click("Canvas/pnIdleEarn/pnWindow/btnClose"));
    EXPECT_GT(status().gold.value(), before);
    engine::Settings::Remove("ads.load_seconds");
}

}  // namespace
