// An advertisement and the window's own pause: minimising during a showing neither resumes the
// game on restore nor lets the showing run on unseen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/overlay/AdOverlay.h"
#include "platform/overlay/WindowFrame.h"
#include "platform/render/Window.h"
#include "platform/services/AdsService.h"
#include "platform/testing/GameDriver.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputEvent.h"
#include "support/DummyWindowTest.h"

namespace {

class PauseProbe : public engine::Component {
public:
    std::vector<bool> events;
    // Records each change in order, so a resume followed by a new pause would show up even if the
    // final state looked right.
    void OnApplicationPause(bool paused) override { events.push_back(paused); }
};

class OverlayWindowTest : public DummyWindowTest {
protected:
    void SetUp() override {
        DummyWindowTest::SetUp();
        engine::GameObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
    }
    // One turn of the window's loop, as the game runs it.
    bool Turn() {
        window->PollEvents();
        // A paused game gets frames only while an overlay shows and the window is visible. Events
        // are polled first, so a minimise or restore already counts in the same turn.
        return engine::RunWindowFrame(overlay->showing() && !window->minimised());
    }

    // Created without a text lookup; this test reads no labels.
    std::shared_ptr<engine::AdOverlay> overlay = std::make_shared<engine::AdOverlay>(nullptr);
};

TEST_F(OverlayWindowTest, MinimisedDuringAShowingItWaitsAndTheRestoreLeavesTheGamePaused) {
    auto* probe = engine::GameObject::Create("probe")->AddComponent<PauseProbe>();
    engine::AdsService ads({.loadSeconds = 0.1, .adSeconds = 5});
    ads.SetPresenter(overlay);
    std::optional<bool> ready;
    ads.Initialize([&](bool, const std::string&) {
        ads.Load([&](bool ok, const std::string&) { ready = ok; });
    });
    engine::GameDriver driver;
    ASSERT_TRUE(driver.RunUntil([&] { return ready.has_value(); }, 3));
    std::optional<engine::AdShowResult> result;
    ads.Show([&](engine::AdShowResult r) { result = r; });
    // Runs the countdown part of the way, so that a later standstill can be told from one that
    // never started.
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(Turn());
    const double left = overlay->remaining();
    ASSERT_LT(left, 5);

    Push(SDL_WINDOWEVENT_MINIMIZED);
    for (int i = 0; i < 30; ++i)
        EXPECT_FALSE(Turn()) << "no frames while minimised";
    // Compared exactly: 30 refused turns must not take anything off the countdown.
    EXPECT_EQ(overlay->remaining(), left);
    Push(SDL_WINDOWEVENT_RESTORED);
    // The turn that handles the restore already runs a frame again, for the overlay only.
    EXPECT_TRUE(Turn());
    EXPECT_TRUE(engine::Engine::paused()) << "the restore resumed the advertisement's pause";
    EXPECT_TRUE(overlay->showing());

    driver.PressKey(engine::KeyCode::Escape);
    EXPECT_EQ(result, engine::AdShowResult::Skipped);
    EXPECT_FALSE(engine::Engine::paused());
    // Minimising and restoring in between add no events: the game was already paused and stayed so
    // until the Escape.
    EXPECT_EQ(probe->events, (std::vector<bool>{true, false}));
}

}  // namespace
