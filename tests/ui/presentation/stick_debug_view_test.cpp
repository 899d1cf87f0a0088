/*
 * Checks the stick's debug view twice, once through its objects and once through its pixels. The
 * first fixture sets up a 1080 x 1920 screen, empty input and an event system. Its drag test
 * builds the view, drags the stick area through the game driver and reads the outcome from the
 * controller's rate and the knob and arrow transforms. The second fixture draws the view over a
 * full-screen red image and samples two pixels. The setting that enables the view outlives a
 * single call, so teardown removes it.
 */
#include "ui/presentation/StickDebugView.h"

#include <gtest/gtest.h>

#include "platform/app/Screen.h"
#include "platform/app/Settings.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/ui/Image.h"
#include "platform/testing/GameDriver.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Input.h"
#include "platform/ui/InputEvent.h"
#include "support/EngineTest.h"
#include "ui/presentation/StickController.h"

namespace {

using CUtility::Presentation::StickController;
using CUtility::Presentation::StickDebugView;

class StickDebugViewTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetSize(1080, 1920);
        engine::InputQueue::Clear();
        engine::Input::Reset();
        engine::GameObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
    }
    void TearDown() override {
        engine::Settings::Remove(StickDebugView::kSetting);
        engine::InputQueue::Clear();
        engine::Input::Reset();
        EngineTest::TearDown();
    }
};

TEST_F(StickDebugViewTest, ShownOnlyWithTheSetting) {
    EXPECT_EQ(StickDebugView::BuildIfEnabled(), nullptr);
    engine::Settings::Set(StickDebugView::kSetting, "1");
    EXPECT_NE(StickDebugView::BuildIfEnabled(), nullptr);
}

TEST_F(StickDebugViewTest, DraggedKnobTurnsTheArrowTowardsIt) {
    engine::GameObject* view = StickDebugView::Build();
    // The frame runs before the stick is expected to be active and before the knob's rest position
    // is taken.
    engine::Engine::RunFrame();
    auto* stick = view->FindChild("Stick Canvas/Stick")->GetComponent<StickController>();
    ASSERT_NE(stick, nullptr);
    ASSERT_TRUE(stick->isActive());
    engine::Transform& knob = view->FindChild("Stick Canvas/Stick/Stick Knob")->transform();
    engine::Transform& arrow = view->FindChild("Stick Canvas/Stick/Stick Arrow")->transform();
    const engine::Vector3 rest = knob.position();

    engine::GameDriver driver;
    auto outcome = driver.Drag("Stick Area", {0, 150}, 8);
    ASSERT_TRUE(outcome) << outcome.detail;
    EXPECT_GT(knob.position().y, rest.y);  // still on its way back to the centre
    EXPECT_GT(stick->Rate(), 0);
    EXPECT_NEAR(arrow.up().y, 1, 1e-3f);

    driver.Drag("Stick Area", {-150, 0}, 8);
    // Up is a direction, so x near -1 means a quarter turn to the left from the upward drag before
    // it. The tolerance is wider than for that first drag.
    EXPECT_NEAR(arrow.up().x, -1, 0.05f);
    EXPECT_NEAR(arrow.forward().z, 1, 1e-3f);  // turned in the screen plane only
}

// Over a game screen that fills the canvas with an opaque overlay, the stick still shows:
// its knob at the bottom middle, the screen's colour everywhere else.
class StickDebugViewDrawTest : public RenderTest {};

TEST_F(StickDebugViewDrawTest, TheStickShowsOverTheGamesOverlayCanvas) {
    engine::ui::Canvas* screen = MakeCanvas("Canvas");
    MakeImage("Screen", &screen->gameObject(), {0, 0, 1080, 1920})->set_color({1, 0, 0, 1});
    StickDebugView::Build();
    Draw();
    // x = 540 is the middle of the 1080 wide screen. The image behind has no green at all, so a
    // green value above 150 has to come from the stick.
    const Rgba knob = PixelAt({540, 320});
    EXPECT_GT(knob.g, 150) << "the knob is hidden under the game's screen";
    EXPECT_EQ(PixelAt({540, 1200}), (Rgba{255, 0, 0, 255}));
}

}  // namespace
