/*
 * Checks the on-screen frame-rate display and the test panel that drives the frame-rate manager by
 * its buttons. Both are singletons made on first use, so each test starts by asking for an
 * instance or by turning on the setting that creates them. Time passes only through engine frames,
 * which lets a test stop just before or just after the one-second measuring window ends.
 */
#include <string>

#include <gtest/gtest.h>

#include "framework/runtime/CFpsDisplay.h"
#include "framework/runtime/FramerateManager.h"
#include "framework/runtime/TestFpsController.h"
#include "platform/app/Settings.h"
#include "platform/loop/Engine.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "support/EngineTest.h"

namespace {

using CUtility::CFpsDisplay;
using CUtility::FramerateManager;
using CUtility::TestFpsController;

class FpsDisplayTest : public EngineTest {
protected:
    // The log switch and the registered template are static and must not reach the next test, so
    // they are put back before the base fixture tears down the engine.
    void TearDown() override {
        CUtility::Debug::SetShowLog(false);
        engine::Resources::UnregisterTemplate(CFpsDisplay::kTemplatePath);
        EngineTest::TearDown();
    }
};

TEST_F(FpsDisplayTest, ShowsAboutSixtyAfterTheFirstSecondOfSixtiethFrames) {
    CFpsDisplay* display = CFpsDisplay::Instance();
    ASSERT_NE(display->display(), nullptr);
    ASSERT_NE(display->canvas(), nullptr);
    EXPECT_EQ(display->root()->parent(), &display->gameObject());
    // 59 frames of 1/60 s stay just short of one second; the two that follow bring the total to 61
    // and close the window.
    engine::Engine::RunFrames(59);
    EXPECT_EQ(display->display()->text(), "");  // the first window is not over yet
    engine::Engine::RunFrames(2);
    EXPECT_NEAR(display->fps(), 60, 0.5f);
    const std::string shown = display->display()->text();
    EXPECT_TRUE(shown == "60.0" || shown == "59.9" || shown == "59.0") << shown;
}

TEST_F(FpsDisplayTest, TemplateWithoutTheTextIsAnErrorNotACrash) {
    // This template yields a bare object with no children, so the lookup of the text below it has
    // to fail.
    engine::Resources::RegisterTemplate(
        std::string(CFpsDisplay::kTemplatePath),
        [](engine::GameObject* parent) { return engine::GameObject::Create("Broken", parent); });
    // Logging must be on before the instance is made, since the error is written during creation.
    CUtility::Debug::SetShowLog(true);
    LogCapture log;
    CFpsDisplay* display = CFpsDisplay::Instance();
    EXPECT_TRUE(log.contains("pnFpsDisplay/pnFps"));
    EXPECT_EQ(display->display(), nullptr);
    engine::Engine::RunFrames(61);
    EXPECT_NEAR(display->fps(), 60, 0.5f);  // still measures
}

TEST_F(FpsDisplayTest, SettingShowsDisplayAndTestPanel) {
    EXPECT_FALSE(CFpsDisplay::ShowIfEnabled());
    EXPECT_FALSE(CFpsDisplay::isCreated());
    engine::Settings::Set(CFpsDisplay::kSetting, "true");
    EXPECT_TRUE(CFpsDisplay::ShowIfEnabled());
    // The setting matters only to the call above; the objects it made stay after it is removed.
    engine::Settings::Remove(CFpsDisplay::kSetting);
    EXPECT_TRUE(CFpsDisplay::isCreated());
    EXPECT_TRUE(TestFpsController::isCreated());
    EXPECT_EQ(FramerateManager::runCount(), 1);
}

TEST_F(FpsDisplayTest, TestPanelDrivesTheFramerateManagerAndShowsItsState) {
    TestFpsController* panel = TestFpsController::Instance();
    EXPECT_EQ(panel->labelStyle.fontSize, 40);
    EXPECT_EQ(FramerateManager::runCount(), 1);  // creating it is a Run
    EXPECT_EQ(engine::Engine::targetFrameRate(), 60);

    // The buttons are addressed by index. Idle takes the count from 1 to 0, "Run +" raises the run
    // rate from 60 to 61, "Idle -" leaves the idle rate at 10, and Run brings the count back to 1
    // and applies 61.
    panel->button(1)->onClick.Invoke();  // "Idle"
    EXPECT_EQ(engine::Engine::targetFrameRate(), 10);
    panel->button(3)->onClick.Invoke();  // "Run +"
    panel->button(4)->onClick.Invoke();  // "Idle -": floored at 10
    panel->button(0)->onClick.Invoke();  // "Run"
    EXPECT_EQ(engine::Engine::targetFrameRate(), 61);
    // The labels are read after a frame has run with the new state.
    engine::Engine::RunFrame();
    EXPECT_EQ(panel->label(0)->text(), "Run Count (1)");
    EXPECT_EQ(panel->label(2)->text(), "Min (10), Max (61)");

    engine::Engine::RunFrames(61);
    EXPECT_NEAR(panel->fps(), 60, 1);
    EXPECT_EQ(panel->label(1)->text(), "Current Framerate (" + std::to_string(panel->fps()) + ")");
}

}  // namespace
