/*
 * Sets a safe area on a simulated screen and checks the anchors, camera viewports and panel sizes
 * that follow from it. The controller hands the safe area to the overriders on sub-canvases and
 * cameras, which tests also call directly; the fitter works alone on one panel and applies once.
 * Rectangles are x, y, width and height in pixels with y counted from the bottom, so a cut at the
 * top only shortens the height. The last test checks how a notch setting shapes the safe area
 * itself.
 */
#include "ui/layout/SafeArea.h"

#include <gtest/gtest.h>

#include "platform/app/Screen.h"
#include "platform/app/Settings.h"
#include "platform/loop/Engine.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "support/EngineTest.h"

namespace {

using namespace CUtility::Layout;
using engine::GameObject;
using engine::Rect;
using engine::Screen;
using engine::Vector2;

class SafeAreaTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(1080, 1920);
    }
    void TearDown() override {
        EngineTest::TearDown();
        // The screen size is global, so a test that used 1000 x 2000 must not leave it to the next
        // one.
        Screen::SetSize(1080, 1920);
    }
    GameObject* RootCanvas(int sortingOrder = 0, float scaleFactor = 1) {
        GameObject* root = GameObject::CreateUI("Canvas");
        auto* canvas = root->AddComponent<engine::ui::Canvas>();
        canvas->sortingOrder = sortingOrder;
        canvas->scaleFactor = scaleFactor;
        // These tests run no frames, so the canvas is brought up to date by hand before anything
        // is placed on it.
        engine::ui::Canvas::ForceUpdateCanvases();
        return root;
    }
    static GameObject* SubCanvas(GameObject* parent, int additional) {
        GameObject* sub = GameObject::CreateUI("Sub", parent);
        sub->AddComponent<engine::ui::Canvas>();
        sub->AddConfigured<CanvasPropertyOverrider>(
            [&](CanvasPropertyOverrider& o) { o.additionalSortingOrder = additional; });
        return sub;
    }
};

TEST_F(SafeAreaTest, ControllerAnchorsEverySubCanvasToTheSafeAreaAtCreation) {
    Screen::set_safeArea({20, 40, 1000, 1800});
    GameObject* root = RootCanvas(5);
    GameObject* a = SubCanvas(root, 2);
    GameObject* b = SubCanvas(a, -1);
    b->SetActive(false);  // inactive ones are updated too
    // Added last, because adding it updates the sub-canvases that already exist.
    root->AddComponent<SafeAreaController>();

    for (GameObject* sub : {a, b}) {
        auto* rect = sub->rectTransform();
        // Anchors are fractions of the screen: x runs from 20 to 20 + 1000 = 1020 of 1080, and y
        // from 40 to 40 + 1800 = 1840 of 1920.
        EXPECT_FLOAT_EQ(rect->anchorMin().x, 20.0f / 1080);
        EXPECT_FLOAT_EQ(rect->anchorMin().y, 40.0f / 1920);
        EXPECT_FLOAT_EQ(rect->anchorMax().x, 1020.0f / 1080);
        EXPECT_FLOAT_EQ(rect->anchorMax().y, 1840.0f / 1920);
    }
    EXPECT_EQ(a->GetComponent<engine::ui::Canvas>()->sortingOrder, 7);
    // The root's order 5 plus its own -1. Although b sits under a, it doesn't build on a's 7,
    // which would give 6.
    EXPECT_EQ(b->GetComponent<engine::ui::Canvas>()->sortingOrder, 4);
}

TEST_F(SafeAreaTest, InsetsNarrowTheAnchorsAndSortingAppliesWithoutSafeCanvas) {
    Screen::set_safeArea({0, 0, 1080, 1920});
    GameObject* root = RootCanvas(3);
    GameObject* sub = SubCanvas(root, 1);
    auto* overrider = sub->GetComponent<CanvasPropertyOverrider>();
    // The safe area is the whole screen here, so the anchors show the insets alone: right 30
    // leaves 1080 - 30 = 1050, and top 20 leaves 1920 - 20 = 1900.
    overrider->UpdateCanvasProperty(3, Insets{10, 20, 30, 96});  // left, top, right, bottom
    EXPECT_FLOAT_EQ(sub->rectTransform()->anchorMin().x, 10.0f / 1080);
    EXPECT_FLOAT_EQ(sub->rectTransform()->anchorMin().y, 96.0f / 1920);
    EXPECT_FLOAT_EQ(sub->rectTransform()->anchorMax().x, 1050.0f / 1080);
    EXPECT_FLOAT_EQ(sub->rectTransform()->anchorMax().y, 1900.0f / 1920);

    overrider->isSafeCanvas = false;
    sub->rectTransform()->setAnchorMin({0, 0});
    overrider->UpdateCanvasProperty(8, Insets{});
    EXPECT_EQ(sub->rectTransform()->anchorMin(), (Vector2{0, 0}));
    // The 8 passed in plus the sub-canvas's own 1; it replaces the earlier 3 + 1 rather than
    // adding to it.
    EXPECT_EQ(sub->GetComponent<engine::ui::Canvas>()->sortingOrder, 9);
}

TEST_F(SafeAreaTest, NavigationBarQueryAnswersZeroOffItsOwnThread) {
    GameObject* root = RootCanvas();
    auto* controller = root->AddConfigured<SafeAreaController>([](SafeAreaController& c) {
        c.addSoftkeyArea = true;
        c.UpdateTimming = SafeAreaController::OnCreate | SafeAreaController::OnActivate;
    });
    // The answer may come later from another thread, so the test waits before reading the height.
    controller->WaitForNavigationBarQuery();
    EXPECT_EQ(SafeAreaController::navigationBarHeight(), 0);
    EXPECT_EQ(controller->Offset(), (Rect{0, 0, 0, 0}));
}

TEST_F(SafeAreaTest, CameraViewportFollowsTheSafeArea) {
    Screen::set_safeArea({54, 96, 972, 1728});
    GameObject* root = RootCanvas();
    root->AddConfigured<SafeAreaController>([](SafeAreaController& c) {
        c.ControlType = SafeAreaController::SafeAreaMethodType::CameraBased;
    });
    // Created after the controller: the next update reaches it.
    GameObject* camObject = GameObject::Create("Camera");
    auto* camera = camObject->AddComponent<engine::Camera>();
    auto* overrider = camObject->AddComponent<CameraPropertyOverrider>();
    root->GetComponent<SafeAreaController>()->UpdateSafeArea();
    // The viewport is in fractions of the screen: 54 / 1080 and 96 / 1920 are 0.05, 972 / 1080 and
    // 1728 / 1920 are 0.9.
    EXPECT_FLOAT_EQ(camera->rect.x, 0.05f);
    EXPECT_FLOAT_EQ(camera->rect.y, 0.05f);
    EXPECT_FLOAT_EQ(camera->rect.width, 0.9f);
    EXPECT_FLOAT_EQ(camera->rect.height, 0.9f);

    overrider->isSafeAreaCamera = false;
    overrider->UpdateCameraProperty({});
    // With the safe area switched off, the camera gets the full viewport back instead of keeping
    // its last one.
    EXPECT_EQ(camera->rect, (Rect{0, 0, 1, 1}));

    // Without the full-screen base the camera's own viewport is the base.
    overrider->isSafeAreaCamera = true;
    overrider->useFullSize = false;
    camera->rect = {0, 0, 0.5f, 1};
    Rect safe = overrider->SafeSize();
    EXPECT_FLOAT_EQ(safe.x, 0.05f);
    // The width is relative to the camera's own 0.5, so it comes to 1.8; a value above 1 is
    // expected here.
    EXPECT_FLOAT_EQ(safe.width, 0.9f / 0.5f);
}

struct FitCase {
    float pivotX, pivotY;
};

// WithParamInterface adds the parameter without a second testing::Test base, which SafeAreaTest
// already brings.
class SafeAreaFitterTest : public SafeAreaTest, public ::testing::WithParamInterface<FitCase> {};

// A full-screen panel of a 1000 x 2000 screen whose safe area ends 100 px below the top and
// starts 30 px from the left: whatever the pivot, its edges end up on the safe area's.
TEST_P(SafeAreaFitterTest, FullScreenPanelIsPulledInsideTheSafeArea) {
    Screen::SetSize(1000, 2000);
    Screen::set_safeArea({30, 0, 970, 1900});
    GameObject* root = RootCanvas();
    GameObject* panel = GameObject::CreateUI("Panel", root);
    // The panel is inactive when the fitter is added, so the fit happens on activation; the tests
    // further down add it to an active panel.
    panel->SetActive(false);
    auto* rect = panel->rectTransform();
    rect->setAnchorMin({0, 0});
    rect->setAnchorMax({1, 1});
    rect->setPivot({GetParam().pivotX, GetParam().pivotY});
    rect->setSizeDelta({0, 0});
    auto* fitter = panel->AddComponent<SafeAreaFitter>();
    panel->SetActive(true);

    ASSERT_TRUE(fitter->isApplied());
    auto corners = rect->GetWorldCorners();
    // Corner 0 is the bottom left and corner 2 the top right.
    EXPECT_FLOAT_EQ(corners[0].x, 30);
    EXPECT_FLOAT_EQ(corners[0].y, 0);
    EXPECT_FLOAT_EQ(corners[2].x, 1000);
    EXPECT_FLOAT_EQ(corners[2].y, 1900);
    // The anchors span the whole parent, so sizeDelta is the difference from its size: 970 - 1000
    // and 1900 - 2000.
    EXPECT_EQ(rect->sizeDelta(), (Vector2{-30, -100}));
}

// The pivot decides how far the panel must also move: with (0, 0) it goes 30 to the right, with
// (1, 1) it goes 100 down instead.
INSTANTIATE_TEST_SUITE_P(Pivots, SafeAreaFitterTest,
                         ::testing::Values(FitCase{0.5f, 0.5f}, FitCase{0, 0}, FitCase{1, 1},
                                           FitCase{0.25f, 0.75f}));

TEST_F(SafeAreaTest, FitterInsideTheSafeAreaChangesNothingAndAppliesOnce) {
    Screen::SetSize(1000, 2000);
    Screen::set_safeArea({0, 0, 1000, 1900});
    GameObject* root = RootCanvas();
    GameObject* panel = GameObject::CreateUI("Panel", root);
    auto* rect = panel->rectTransform();
    rect->setSizeDelta({400, 400});  // centred, well inside
    auto* fitter = panel->AddComponent<SafeAreaFitter>();
    // Counts as applied although nothing had to change, so the single fit is spent.
    EXPECT_TRUE(fitter->isApplied());
    EXPECT_EQ(rect->sizeDelta(), (Vector2{400, 400}));
    EXPECT_EQ(rect->anchoredPosition(), (Vector2{0, 0}));

    // Never again, even when it would now overhang.
    rect->setSizeDelta({1000, 2000});
    // Switching on is what fits a panel in the pivot test; here the height of 2000 stays although
    // the safe area ends at 1900.
    panel->SetActive(false);
    panel->SetActive(true);
    EXPECT_EQ(rect->sizeDelta(), (Vector2{1000, 2000}));
}

TEST_F(SafeAreaTest, FitterWorksInCanvasUnitsUnderAScaleFactor) {
    Screen::SetSize(1000, 2000);
    Screen::set_safeArea({0, 0, 1000, 1900});
    GameObject* root = RootCanvas(0, 2);  // canvas is 500 x 1000 units
    GameObject* panel = GameObject::CreateUI("Panel", root);
    auto* rect = panel->rectTransform();
    rect->setAnchorMin({0, 0});
    rect->setAnchorMax({1, 1});
    rect->setSizeDelta({0, 0});
    panel->AddComponent<SafeAreaFitter>();
    // The 100 px cut at the top is 50 canvas units at scale 2. Shrinking about the centre and
    // moving down 25 keeps the bottom edge at 0 and puts the top at 950.
    EXPECT_EQ(rect->sizeDelta(), (Vector2{0, -50}));
    EXPECT_EQ(rect->anchoredPosition(), (Vector2{0, -25}));
}

// Doesn't use the fixture, because the setting has to be in place before the engine is
// initialized.
TEST(ScreenNotchTest, NotchSettingTakesPixelsOffTheTopOfTheSafeArea) {
    engine::Settings::Set("screen.notch", "120");
    engine::Engine::Initialize({.headless = true, .simulatedWallStart = 1.7e9});
    Screen::SetSize(1080, 1920);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1080, 1800}));
    Screen::set_notch(5000);  // clamped to the screen
    EXPECT_EQ(Screen::safeArea().height, 0);
    // Settings outlive one engine run, so the notch is removed, and a second start shows the full
    // height again.
    engine::Settings::Remove("screen.notch");
    engine::Engine::Initialize({.headless = true, .simulatedWallStart = 1.7e9});
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1080, 1920}));
    engine::Engine::Shutdown();
}

}  // namespace
