// The game scene as the player meets it after the start-up: the shop floor plays, the act
// control pays, the back key asks before quitting, the detail panel's links open their
// pages, purchases reveal the mart's decorations and come back at the next start, and
// erased data starts the game anew. No game server: the game runs without server time.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/economy/zuMart.h"
#include "core/economy/zuWorker.h"
#include "core/economy/zuWorkerSaleLinks.h"
#include "core/floor/zuCustomerQueue.h"
#include "framework/runtime/Debug.h"
#include "platform/app/Screen.h"
#include "platform/object/FindObjects.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "scenes/StartupFixture.h"
#include "support/EngineTest.h"
#include "ui/tree/CTreeUIRoot.h"

namespace {

constexpr const char* kGoldLabel = "Canvas/pnGame/pnTop/lbGold";

class GameSceneTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        UseNoServer();
    }
    void StartGame() {
        Start();
        ASSERT_TRUE(RunUntilGameIsUp());
    }
    static zuGame& game() { return *zuGame::Instance(); }
    static zuMart& mart() { return *game().currentMart(); }
    static std::string gold() { return game().player()->status().gold.text(); }
    static std::string currentNode() {
        CUtility::CTreeUIRoot* tree = game().uiRoot();
        return tree && tree->curNode() ? tree->curNode()->gameObject().name() : "";
    }
};

// A simulated notch of N pixels at the top: the HUD's top bar moves down by N, whole, so the
// gold stays readable below it; the bottom bars and the shop's floor stay where they were.
class GameSceneNotchTest : public GameSceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(GameSceneNotchTest, TheHudStaysBelowTheNotch) {
    const int notch = GetParam();
    engine::Settings::Set("screen.notch", std::to_string(notch));
    StartGame();
    engine::Settings::Remove("screen.notch");
    const float safeTop = 1920.0f - static_cast<float>(notch);
    ASSERT_EQ(engine::Screen::safeArea().height, safeTop);

    struct Expect {
        const char* path;
        float top, height;  // screen pixels, origin bottom left
    };
    const Expect expected[] = {
        {"Canvas/pnGame/pnTop", safeTop, 200},
        {"Canvas/pnGame/pnBottomBar", 160, 160},
        {"Canvas/pnGame/pnBottom", 420, 260},
        {"Canvas/pnGame/pnFloor/btnAct", 1720, 1300},
    };
    for (const Expect& e : expected) {
        const auto rect = driver.ScreenRect(e.path);
        ASSERT_TRUE(rect) << e.path;
        EXPECT_FLOAT_EQ(rect->y + rect->height, e.top) << e.path << " with a notch of " << notch;
        EXPECT_FLOAT_EQ(rect->height, e.height) << e.path;
    }
    const auto gold = driver.ScreenRect(kGoldLabel);
    ASSERT_TRUE(gold);
    EXPECT_LE(gold->y + gold->height, safeTop) << "the gold label reaches into the notch";
    // The act control is still where the player taps.
    const auto tap = driver.Click("Canvas/pnGame/pnFloor/btnAct");
    EXPECT_TRUE(tap) << tap.detail;

    // The menus shorten with the floor: they start at the moved top bar's foot, keep their
    // title, close button and settings inside, and close again.
    const auto top = driver.ScreenRect("Canvas/pnGame/pnTop");
    for (const std::string menu : {"Mart", "Worker", "Shop", "Config"}) {
        const std::string path = "Canvas/pnGame/pn" + menu;
        const auto open = driver.Click("Canvas/pnGame/pnBottomBar/btn" + menu);
        ASSERT_TRUE(open) << open.detail;
        driver.RunFrames(3);
        const auto panel = driver.ScreenRect(path);
        ASSERT_TRUE(panel) << path;
        EXPECT_FLOAT_EQ(panel->y + panel->height, top->y) << path;
        EXPECT_FLOAT_EQ(panel->y, 420) << path;
        std::vector<std::string> inside{"/lbTitle", "/btnClose"};
        if (menu == "Config") inside.push_back("/pnBody/btnClearData");
        for (const std::string& control : inside) {
            const auto r = driver.ScreenRect(path + control);
            ASSERT_TRUE(r) << path + control;
            EXPECT_GE(r->y, panel->y) << path + control;
            EXPECT_LE(r->y + r->height, panel->y + panel->height) << path + control;
        }
        const auto close = driver.Click(path + "/btnClose");
        EXPECT_TRUE(close) << close.detail;
        driver.RunFrames(3);
        EXPECT_EQ(currentNode(), "pnGame") << path;
    }
}

INSTANTIATE_TEST_SUITE_P(Notches, GameSceneNotchTest, ::testing::Values(0, 120, 300));

TEST_F(GameSceneTest, AtTheFirstStartTheDataHiresTheFirstWorkerAndTheShopSellsByItself) {
    StartGame();
    const zuGameData& data = zuGameData::Current();
    ASSERT_EQ(mart().workers().size(), data.workers.size());
    for (std::size_t i = 0; i < data.workers.size(); ++i) {
        EXPECT_EQ(mart().workers()[i]->isHired(), data.workers[i].hiredAtStart) << i;
        EXPECT_EQ(mart().workers()[i]->property().name, data.workers[i].name);
    }
    EXPECT_EQ(gold(), "0");
    // Customers walk in, line up and are served without a single tap.
    driver.RunFor(20);
    EXPECT_NE(gold(), "0");
    EXPECT_EQ(driver.ReadText(kGoldLabel).value_or(""), game().player()->status().gold.text())
        << "a small amount shows in full";
}

// The controller's Init ends within the frame the sequence starts in; what counts is that the
// flag never turns true before the load.
TEST_F(GameSceneTest, TheSequenceIsCompleteOnlyOnceTheGameControllerHasLoaded) {
    CUtility::Debug::SetShowLog(true);
    LogCapture log;
    std::ptrdiff_t linesAtComplete = -1;
    const auto hook = engine::Engine::AddFrameHook(engine::FramePhase::EndOfFrame, [&] {
        const zuSceneGame* scene = gameScene();
        if (!scene) return;
        if (scene->isSequenceComplete() && linesAtComplete < 0)
            linesAtComplete = static_cast<std::ptrdiff_t>(log.lines.size());
    });
    StartGame();
    engine::Engine::RemoveFrameHook(hook);
    CUtility::Debug::SetShowLog(false);
    const auto load = std::find_if(log.lines.begin(), log.lines.end(), [](const std::string& l) {
        return l.find("zuGame : Load") != std::string::npos;
    });
    ASSERT_NE(load, log.lines.end());
    ASSERT_GE(linesAtComplete, 0);
    EXPECT_LT(load - log.lines.begin(), linesAtComplete);
}

TEST_F(GameSceneTest, TappingTheActControlSellsAndTheGoldLabelChanges) {
    StartGame();
    zuWorker& seller = *mart().workers()[0];
    // A customer at the head of the line, and the worker's own sale not due this frame.
    ASSERT_TRUE(driver.RunUntil([&] { return seller.manageQueue()->IsReady(); }, 20));
    const std::string before = driver.ReadText(kGoldLabel).value_or("");
    const auto sales = zuWorkerSaleLinks::salesCount();
    const auto tap = driver.Click("Canvas/pnGame/pnFloor/btnAct");
    ASSERT_TRUE(tap) << tap.detail;
    EXPECT_GT(zuWorkerSaleLinks::salesCount(), sales);
    EXPECT_NE(driver.ReadText(kGoldLabel).value_or(""), before);
}

TEST_F(GameSceneTest, EscapeOnTheGameScreenOpensTheExitConfirmation) {
    StartGame();
    EXPECT_EQ(currentNode(), "pnGame");
    driver.PressBack();
    driver.RunFrames(2);
    EXPECT_EQ(currentNode(), "pnExitGame");
    EXPECT_TRUE(driver.IsShown("Canvas/pnExitGame/pnWindow/btnConfirm"));
    ASSERT_TRUE(driver.Click("Canvas/pnExitGame/pnWindow/btnCancel"));
    EXPECT_EQ(currentNode(), "pnGame");
    EXPECT_FALSE(engine::Application::quitRequested());
}

// The mart's decorations stand in the aisles between the workers' lines of customers: none
// overlaps a line (a customer's width around its worker) or another decoration.
TEST_F(GameSceneTest, DecorationsStandClearOfTheCustomersLines) {
    StartGame();
    const std::size_t workers = zuGameData::Current().workers.size();
    ASSERT_GT(workers, 1u);
    std::vector<engine::Rect> lines;
    for (std::size_t i = 0; i < workers; ++i) {
        const auto slot = driver.ScreenRect("Canvas/pnGame/pnFloor/Queue" + std::to_string(i));
        ASSERT_TRUE(slot);
        const float centre = slot->x + slot->width / 2;
        lines.push_back({centre - 45, 0, 90, slot->y + slot->height});  // 90: a customer
    }
    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    engine::GameObject* deco = canvas->FindChild("pnGame/pnFloor/Deco");
    ASSERT_NE(deco, nullptr);
    std::vector<engine::ui::Image*> images;
    deco->GetComponentsInChildren<engine::ui::Image>(images, true);
    std::vector<engine::Rect> placed;
    auto overlaps = [](const engine::Rect& a, const engine::Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
               b.y < a.y + a.height;
    };
    for (engine::ui::Image* image : images) {
        const engine::Rect r = image->rectTransform().worldRect();
        const std::string name = image->gameObject().path();
        for (const engine::Rect& line : lines)
            EXPECT_FALSE(overlaps(r, line)) << name << " stands in a line";
        for (const engine::Rect& other : placed)
            EXPECT_FALSE(overlaps(r, other)) << name << " overlaps another";
        placed.push_back(r);
    }
    EXPECT_GE(placed.size(), 10u);
}

// The exit confirmation's window grows open from nothing to its full height over a quarter
// second, never shrinking on the way, and opens the same way the next time.
TEST_F(GameSceneTest, TheExitConfirmationGrowsOpenEachTimeItIsShown) {
    StartGame();
    constexpr const char* kWindow = "Canvas/pnExitGame/pnWindow";
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        driver.PressBack();
        std::vector<float> heights;
        for (int frame = 0; frame < 30; ++frame) {
            driver.RunFrames(1);
            const auto rect = driver.ScreenRect(kWindow);
            ASSERT_TRUE(rect);
            heights.push_back(rect->height);
        }
        EXPECT_LT(heights.front(), 520 * 0.75f) << "it did not start small";
        EXPECT_FLOAT_EQ(heights.back(), 520);
        EXPECT_TRUE(std::is_sorted(heights.begin(), heights.end()));
        const auto bigger = std::adjacent_find(heights.begin(), heights.end(), std::less<>());
        EXPECT_NE(bigger, heights.end()) << "it never grew";
        ASSERT_TRUE(driver.Click("Canvas/pnExitGame/pnWindow/btnCancel"));
        EXPECT_EQ(currentNode(), "pnGame");
    }
}

TEST_F(GameSceneTest, TheDetailPanelOpensTheReviewPageAndTheOfficialPage) {
    engine::Settings::Set("web.official_page", "https://example.invalid/idlemart");
    StartGame();
    engine::Settings::Remove("web.official_page");
    ASSERT_TRUE(driver.Click("Canvas/pnGame/pnTop/btnDetail"));
    driver.RunFrames(2);
    const auto review = driver.Click("Canvas/pnDetail/pnWindow/btnReview");
    ASSERT_TRUE(review) << review.detail;
    EXPECT_EQ(Opened(), "market://details?id=com.idlemart.game\n");
    const auto official = driver.Click("Canvas/pnDetail/pnWindow/btnOfficialWeb");
    ASSERT_TRUE(official) << official.detail;
    for (int i = 0; i < 300 && Opened().find("example") == std::string::npos; ++i)
        usleep(10000);
    EXPECT_EQ(Opened(),
              "market://details?id=com.idlemart.game\nhttps://example.invalid/idlemart\n");
}

TEST_F(GameSceneTest, TheInterfaceCameraFollowsTheGameCamerasZoom) {
    StartGame();
    engine::Camera* gameCamera = gameScene()->_gameCamera.get();
    engine::Camera* uiCamera = gameScene()->_uiCamera.get();
    ASSERT_TRUE(gameCamera && uiCamera);
    gameCamera->orthographicSize = 12.5f;
    driver.RunFrames(1);
    EXPECT_FLOAT_EQ(uiCamera->orthographicSize, 12.5f);
}

TEST_F(GameSceneTest, PurchasesRevealTheirDecorationsAndComeBackAtTheNextStart) {
    StartGame();
    zuMartStatusItem& sign = mart().status()._items[0];
    ASSERT_FALSE(sign.pnObjects.empty());
    engine::GameObject* first = sign.pnObjects[0].get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->path(), "Canvas/pnGame/pnFloor/Deco/SellPrice/Sign1");
    EXPECT_FALSE(first->activeInHierarchy());
    game().player()->status().gold.setValue(BigInteger(1000000000));
    ASSERT_TRUE(mart().TryBuy(0));
    EXPECT_TRUE(first->activeInHierarchy());
    ASSERT_TRUE(mart().TryHire(*mart().workers()[1]));
    const std::string goldLeft = gold();

    // Quit saves; the next start reads it all back.
    engine::Engine::SendApplicationQuit();
    engine::Engine::Shutdown();
    Start();
    ASSERT_TRUE(RunUntilGameIsUp());
    EXPECT_EQ(mart().status()._items[0].level.value(), 1);
    ASSERT_NE(mart().status()._items[0].pnObjects[0].get(), nullptr);
    EXPECT_TRUE(mart().status()._items[0].pnObjects[0]->activeInHierarchy());
    EXPECT_TRUE(mart().workers()[1]->isHired());
    EXPECT_EQ(mart().workerCount(), 2);
    EXPECT_GE(BigInteger::Parse(gold()), BigInteger::Parse(goldLeft));
}

TEST_F(GameSceneTest, ErasingTheDataRunsTheStartUpAgainIntoAFreshShop) {
    StartGame();
    game().player()->status().gold.setValue(BigInteger(123456));
    ASSERT_TRUE(mart().TryBuy(0));
    // A handle, not an address: the allocator may place the new controller where the old one was.
    const engine::Ref<zuGame> old(&game());
    game().ClearData();
    ASSERT_TRUE(driver.RunUntil([] { return intro() != nullptr; }, 5));
    ASSERT_TRUE(RunUntilGameIsUp());
    EXPECT_FALSE(old) << "the old controller is still alive";
    EXPECT_EQ(gold(), "0");
    EXPECT_EQ(mart().status()._items[0].level.value(), 0);
    EXPECT_EQ(engine::FindObjectsOfType<zuGame>().size(), 1u);
    // The new shop plays.
    driver.RunFor(20);
    EXPECT_NE(gold(), "0");
}

}  // namespace

namespace {

class CameraWatchTest : public EngineTest {};

TEST_F(CameraWatchTest, WithoutAGameCameraTheInterfaceCameraKeepsItsOwnSize) {
    auto* ui = engine::GameObject::Create("UICamera")->AddComponent<engine::Camera>();
    ui->orthographicSize = 3;
    engine::GameObject::Create("SceneRoot")->AddConfigured<zuSceneGame>([&](zuSceneGame& c) {
        c._uiCamera = ui;
    });
    engine::Engine::RunFrames(3);
    EXPECT_FLOAT_EQ(ui->orthographicSize, 3);
}

}  // namespace
