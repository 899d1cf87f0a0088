// The store's confirmation and the advertisement overlay, played through the test driver as a
// player answers them: clicks and keys, over a game screen that must not take them.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/overlay/AdOverlay.h"
#include "platform/overlay/PurchaseOverlay.h"
#include "platform/overlay/WindowFrame.h"
#include "platform/services/AdsService.h"
#include "platform/services/ServiceTestSupport.h"
#include "platform/services/StoreService.h"
#include "platform/testing/GameDriver.h"
#include "platform/time/Time.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTestSupport.h"

namespace {

using engine::AdShowResult;
using engine::GameDriver;
using engine::KeyCode;
using engine::PurchaseChoice;

// How the player answers: a click on a named button or a key.
struct Gesture {
    const char* button;  // nullptr: the key
    KeyCode key;
    // The ASSERT leaves only this function, not the calling test. A click that fails is reported
    // here, and the caller's wait for an answer then fails as well.
    void Do(GameDriver& driver, std::string_view overlay) const {
        if (button) {
            auto outcome = driver.Click(std::string(overlay) + "/Panel/" + button);
            ASSERT_TRUE(outcome) << outcome.detail;
        } else {
            driver.PressKey(key);
        }
    }
};

// The screen beneath: a full-screen button that counts what reaches it.
class OverlayTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Set before a derived fixture creates its service, so that data files land in the
        // temporary directory.
        engine::DataDirectory::SetOverride(dir.path());
        game = MakeCanvas("Game");
        gameButton = MakeButton("Under", &game->gameObject(), {0, 0, 1080, 1920}, &gameClicks);
        // The game's button holds the selection, so an Enter that the overlay let through would
        // press it and show up in gameClicks.
        eventSystem->SetSelectedGameObject(&gameButton->gameObject());
    }
    void TearDown() override {
        // The base tears down while the override is still in force. The directory itself is a
        // member and outlives this function.
        UiTest::TearDown();
        engine::DataDirectory::ClearOverride();
    }
    // Text keys answered as "<key>!" so a test sees which key a label shows.
    static std::string Lookup(std::string_view key) { return std::string(key) + "!"; }

    webtest::TempDir dir;
    engine::ui::Canvas* game = nullptr;
    engine::ui::Button* gameButton = nullptr;
    int gameClicks = 0;
    GameDriver driver;
};

class PurchaseOverlayTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        // The "T:" prefix marks text that went through the store's own lookup, as opposed to the
        // "!" that the overlay's lookup appends.
        store = std::make_unique<engine::StoreService>(engine::StoreService::Config{
            .transactionsFile = dir / "store_transactions.json",
            .packageName = "com.idlemart.game",
            .secret = "overlay-test-secret-0123456789",
            .failConnect = false,
            .localize = [](std::string_view key) { return "T:" + std::string(key); },
            .productsJson = {}});
        store->SetPresenter(overlay);
        store->SetTransactionHandler(
            [this](const engine::StoreTransaction& t) { transactions.push_back(t); });
        // Empty until the callback runs, which keeps "no answer yet" apart from "answered with
        // false". The callback writes to this local, so the wait below must come before the
        // function ends.
        std::optional<bool> connected;
        store->Connect([&](bool ok, const std::string&) { connected = ok; });
        ASSERT_TRUE(driver.RunUntil([&] { return connected.has_value(); }, 5));
        ASSERT_TRUE(*connected);
        // The tests take products().front(), which needs at least one product.
        ASSERT_FALSE(store->products().empty());
    }
    // Built with the fixture, so it exists before SetUp hands it to the store. Both share it, and
    // the tests can question it directly.
    std::shared_ptr<engine::PurchaseOverlay> overlay =
        std::make_shared<engine::PurchaseOverlay>(&OverlayTest::Lookup);
    std::unique_ptr<engine::StoreService> store;
    std::vector<engine::StoreTransaction> transactions;
};

// Each case runs a whole purchase through the store: payment added, confirmation shown, answered
// by mouse or key, one transaction delivered. The same store and overlay serve all four cases, so
// every case must leave them ready for the next.
TEST_F(PurchaseOverlayTest, ShowsTheProductAndAnswersTheClickOrKeyWithoutReachingTheGame) {
    struct Case {
        const char* name;
        Gesture gesture;
        engine::StoreTransactionState state;
    };
    const Case cases[] = {
        {"click Buy", {"Buy", KeyCode::None}, engine::StoreTransactionState::Purchased},
        {"click Cancel", {"Cancel", KeyCode::None}, engine::StoreTransactionState::Failed},
        {"Enter", {nullptr, KeyCode::Return}, engine::StoreTransactionState::Purchased},
        {"Escape", {nullptr, KeyCode::Escape}, engine::StoreTransactionState::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The wait and the count of 1 below are per case.
        transactions.clear();
        const engine::StoreProduct product = store->products().front();
        store->AddPayment(product.id);
        // The overlay's texts and state are read only after a frame has run with it.
        driver.RunFrames(1);
        ASSERT_TRUE(overlay->showing());
        const std::string base = std::string(engine::PurchaseOverlay::kName) + "/Panel/";
        EXPECT_EQ(driver.ReadText(base + "Title"), product.title);
        EXPECT_EQ(driver.ReadText(base + "Price"), product.price);
        EXPECT_EQ(driver.ReadText(base + "Heading"), "overlay_purchase_title!");
        // A click is refused when something else covers the target, so this shows that the
        // backdrop blocks the pointer and not just that the button ignored it.
        EXPECT_FALSE(driver.Click("Game/Under")) << "the backdrop covers the game";

        c.gesture.Do(driver, engine::PurchaseOverlay::kName);
        // The transaction comes through the store's handler, possibly some frames after the
        // gesture, hence a wait with a limit.
        ASSERT_TRUE(driver.RunUntil([&] { return !transactions.empty(); }, 3));
        EXPECT_FALSE(overlay->showing());
        EXPECT_FALSE(driver.IsShown(engine::PurchaseOverlay::kName));
        ASSERT_EQ(transactions.size(), 1u);
        EXPECT_EQ(transactions[0].state, c.state);
        EXPECT_EQ(transactions[0].productId, product.id);
        // A purchase is closed by an explicit finish, and the next cases pay for the same product
        // again. A failed transaction is not finished here.
        if (c.state == engine::StoreTransactionState::Purchased)
            store->FinishTransaction(transactions[0].transactionId);
        // Extra frames give a duplicate answer the time to arrive.
        driver.RunFrames(2);
        EXPECT_EQ(transactions.size(), 1u) << "one answer per confirmation";
    }
    EXPECT_EQ(gameClicks, 0) << "no click or Enter reached the screen beneath";
}

// The refused request is answered from inside Present: no frame runs before the list is checked,
// and it already holds Fail. The later Enter goes to the first request, so the order is Fail, then
// Buy.
TEST_F(PurchaseOverlayTest, ASecondRequestWhileOneShowsFailsAndLeavesTheFirstStanding) {
    std::vector<PurchaseChoice> answers;
    overlay->Present(store->products().front(), [&](PurchaseChoice c) { answers.push_back(c); });
    overlay->Present(store->products().front(), [&](PurchaseChoice c) { answers.push_back(c); });
    ASSERT_EQ(answers, std::vector<PurchaseChoice>{PurchaseChoice::Fail});
    driver.PressKey(KeyCode::Return);
    EXPECT_EQ(answers, (std::vector<PurchaseChoice>{PurchaseChoice::Fail, PurchaseChoice::Buy}));
}

// Records the application's pause events as a component sees them.
class PauseProbe : public engine::Component {
public:
    std::vector<bool> events;
    double gameSeconds = 0;  // scaled time the component's Update saw
    void OnApplicationPause(bool paused) override { events.push_back(paused); }
    // Stands still when Update is not called and also when the scaled step is 0, so either way of
    // stopping the game passes.
    void Update() override { gameSeconds += engine::Time::deltaTime(); }
};

class AdOverlayTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        // Created before any showing so that it hears the pause from the start. Its game object
        // owns it; the fixture keeps a plain pointer.
        probe = engine::GameObject::Create("probe")->AddComponent<PauseProbe>();
        // The 5 seconds are the boundary that the tests' waiting times are chosen around.
        ads = std::make_unique<engine::AdsService>(
            engine::AdsService::Config{.loadSeconds = 0.1, .adSeconds = 5});
        ads->SetPresenter(overlay);
        std::optional<bool> ready;
        // Loading starts from inside the initialisation callback. If initialisation fails, nothing
        // sets the flag and the wait below runs into its limit of 3 seconds.
        ads->Initialize([&](bool ok, const std::string&) {
            if (ok) ads->Load([&](bool loaded, const std::string&) { ready = loaded; });
        });
        ASSERT_TRUE(driver.RunUntil([&] { return ready.has_value(); }, 3));
        ASSERT_TRUE(*ready);
    }
    std::string Path(const char* child) const {
        return std::string(engine::AdOverlay::kName) + "/Panel/" + child;
    }
    std::shared_ptr<engine::AdOverlay> overlay =
        std::make_shared<engine::AdOverlay>(&OverlayTest::Lookup);
    std::unique_ptr<engine::AdsService> ads;
    PauseProbe* probe = nullptr;
};

// The result depends on the time watched and not on the gesture: both the button and a key appear
// on each side of the 5-second end.
TEST_F(AdOverlayTest, ClosedBeforeTheEndIsSkippedAfterItFinished) {
    struct Case {
        const char* name;
        double watch;  // seconds before the answer
        Gesture gesture;
        AdShowResult result;
    };
    const Case cases[] = {
        {"close at 2 s", 2, {"Close", KeyCode::None}, AdShowResult::Skipped},
        {"Escape at 4.5 s", 4.5, {nullptr, KeyCode::Escape}, AdShowResult::Skipped},
        {"close at 5.2 s", 5.2, {"Close", KeyCode::None}, AdShowResult::Finished},
        {"Enter at 8 s", 8, {nullptr, KeyCode::Return}, AdShowResult::Finished},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case uses the advertisement loaded by SetUp; later ones load another when the
        // service has none ready.
        if (!ads->isReady()) {
            std::optional<bool> ready;
            ads->Load([&](bool ok, const std::string&) { ready = ok; });
            ASSERT_TRUE(driver.RunUntil([&] { return ready.has_value(); }, 3));
        }
        probe->events.clear();
        std::optional<AdShowResult> result;
        bool pausedAtAnswer = false;
        // The pause state is sampled inside the callback, because by the time the test looks again
        // the game would have resumed in either order.
        ads->Show([&](AdShowResult r) {
            result = r;
            pausedAtAnswer = engine::Engine::paused();
        });
        // Showing and pausing take effect within Show itself; no frame has run yet.
        EXPECT_TRUE(ads->isShowing());
        EXPECT_TRUE(engine::Engine::paused());
        // The driver's frames keep running although the engine is paused, which is what moves the
        // countdown on.
        driver.RunFor(c.watch);
        ASSERT_TRUE(overlay->showing()) << "the overlay waits for its close after the end too";
        // 2 and 4.5 seconds fall before the end and expect the countdown and skip texts; 5.2 and 8
        // fall after it and expect the done and close texts.
        const bool ended = c.watch >= 5;
        EXPECT_EQ(driver.ReadText(Path("Countdown")),
                  ended ? "overlay_ad_done!" : "overlay_ad_countdown!");
        EXPECT_EQ(driver.ReadText(Path("Close")), ended ? "overlay_ad_close!" : "overlay_ad_skip!");

        c.gesture.Do(driver, engine::AdOverlay::kName);
        ASSERT_TRUE(driver.RunUntil([&] { return result.has_value(); }, 1));
        EXPECT_EQ(*result, c.result);
        EXPECT_FALSE(pausedAtAnswer) << "the result follows the resume";
        EXPECT_FALSE(ads->isShowing());
        EXPECT_FALSE(overlay->showing());
        // One pause and one resume for the whole showing, with no further change when the
        // countdown ends.
        EXPECT_EQ(probe->events, (std::vector<bool>{true, false}));
    }
    EXPECT_EQ(gameClicks, 0);
}

TEST_F(AdOverlayTest, CountsWholeSecondsDownInTheLanguageFilesFormat) {
    // The empty string stands for a key that the language file lacks, and the overlay then uses
    // its built-in text. The service still holds the fixture's first overlay, so the new one has
    // to be set as presenter.
    overlay = std::make_shared<engine::AdOverlay>([](std::string_view key) -> std::string {
        return key == "overlay_ad_countdown" ? "{0}초 후 보상" : "";
    });
    ads->SetPresenter(overlay);
    ads->Show([](AdShowResult) {});
    driver.RunFrames(1);
    EXPECT_EQ(driver.ReadText(Path("Countdown")), "5초 후 보상");
    // Remaining seconds are rounded up: a frame into the showing a little under 5 is left and
    // reads 5, and after 1.05 more a little under 4 is left and reads 4.
    driver.RunFor(1.05);
    EXPECT_EQ(driver.ReadText(Path("Countdown")), "4초 후 보상");
    // Now more than 5 seconds have passed in total; the remaining time stops at 0 and does not go
    // negative.
    driver.RunFor(4);
    EXPECT_EQ(driver.ReadText(Path("Countdown")), "Reward earned") << "built-in text without a key";
    EXPECT_EQ(overlay->remaining(), 0);
}

TEST_F(AdOverlayTest, ThePausedWindowLoopRunsTheOverlayWithTheGamesTimeStopped) {
    // A scale other than 1 shows two things: a countdown on scaled time would be off, and a pause
    // made by overwriting the scale would be noticed afterwards.
    engine::Time::set_timeScale(2);
    std::optional<AdShowResult> result;
    ads->Show([&](AdShowResult r) { result = r; });
    ASSERT_TRUE(engine::Engine::paused());

    const double gameTime = engine::Time::time();
    const double gameSeconds = probe->gameSeconds;
    const double unscaled = engine::Time::unscaledTime();
    // Six unscaled seconds are enough for the 5-second showing. The assertion also ends the loop
    // if a frame is refused, since the clock would then stand still and the condition would never
    // turn false.
    while (engine::Time::unscaledTime() < unscaled + 6)
        ASSERT_TRUE(engine::RunWindowFrame(overlay->showing()));
    EXPECT_EQ(engine::Time::time(), gameTime);
    EXPECT_EQ(probe->gameSeconds, gameSeconds);
    EXPECT_EQ(overlay->remaining(), 0) << "the countdown ran on unscaled time";
    EXPECT_EQ(engine::Time::timeScale(), 2) << "the game's scale is left as it was";

    engine::Engine::SendApplicationPause(true);  // already paused: no second pause event
    ASSERT_TRUE(engine::RunWindowFrame(overlay->showing()));
    driver.PressKey(KeyCode::Return);
    // The key press alone delivers the result, without a wait.
    ASSERT_EQ(result, AdShowResult::Finished);
    EXPECT_FALSE(engine::Engine::paused());
    EXPECT_EQ(probe->events, (std::vector<bool>{true, false}));

    // Paused with nothing showing (in the background): no frame runs.
    engine::Engine::SendApplicationPause(true);
    const long long frames = engine::Time::frameCount();
    // While paused, the argument decides whether a frame runs; here the overlay is gone, so it is
    // false and the frame count stays put.
    EXPECT_FALSE(engine::RunWindowFrame(overlay->showing()));
    EXPECT_EQ(engine::Time::frameCount(), frames);
    engine::Engine::SendApplicationPause(false);
    // Once the game is resumed a frame runs even with false, and the probe's game time moves
    // again.
    EXPECT_TRUE(engine::RunWindowFrame(false));
    EXPECT_GT(probe->gameSeconds, gameSeconds);
}

// The screen's own back key: counts the Escapes its Update sees.
class BackKeyProbe : public engine::Component {
public:
    int downs = 0, ups = 0;
    void Update() override {
        // The bool adds 1 for a frame in which the key went down. Presses and releases are counted
        // apart because an overlay could hide one and leak the other.
        downs += engine::Input::GetKeyDown(KeyCode::Escape);
        ups += engine::Input::GetKeyUp(KeyCode::Escape);
    }
};

// Two overlays are stacked over the screen, the purchase first and the advertisement on top. Each
// Escape closes just one of them, so three presses are needed before the screen sees its first.
TEST_F(AdOverlayTest, TheEscapeThatClosesAnOverlayIsNotAlsoTheScreensBackKey) {
    auto* back = engine::GameObject::Create("back")->AddComponent<BackKeyProbe>();
    auto purchase = std::make_shared<engine::PurchaseOverlay>(&OverlayTest::Lookup);
    std::vector<std::string> answers;
    purchase->Present({.id = "p", .title = "Gold", .description = "", .price = "1"},
                      [&](PurchaseChoice c) {
                          answers.push_back(c == PurchaseChoice::Cancel ? "cancel" : "other");
                      });
    overlay->Present(5, [&](AdShowResult r) {
        answers.push_back(r == AdShowResult::Skipped ? "skip" : "other");
    });
    driver.RunFrames(1);
    driver.PressKey(KeyCode::Escape);  // the ad, drawn last, has the focus
    driver.PressKey(KeyCode::Escape);
    EXPECT_EQ(answers, (std::vector<std::string>{"skip", "cancel"}));
    // Counts never go below 0, so a sum of 0 means that neither a press nor a release got through,
    // including the release after the last overlay closed.
    EXPECT_EQ(back->downs + back->ups, 0);
    driver.PressKey(KeyCode::Escape);  // nothing over the screen: the key is its own again
    EXPECT_EQ(back->downs, 1);
    EXPECT_EQ(back->ups, 1);
}

// As with purchases, the refusal comes at once from Present and the first showing goes on. Its
// close click comes well before the 5 seconds are over, so it ends as Skipped.
TEST_F(AdOverlayTest, ASecondShowingWhileOneShowsFails) {
    std::vector<AdShowResult> answers;
    overlay->Present(5, [&](AdShowResult r) { answers.push_back(r); });
    overlay->Present(5, [&](AdShowResult r) { answers.push_back(r); });
    ASSERT_EQ(answers, std::vector<AdShowResult>{AdShowResult::Failed});
    auto outcome = driver.Click(Path("Close"));
    EXPECT_TRUE(outcome) << outcome.detail;
    EXPECT_EQ(answers, (std::vector<AdShowResult>{AdShowResult::Failed, AdShowResult::Skipped}));
}

}  // namespace
