// The window's life cycle on SDL's dummy video driver, with events pushed as the system
// would send them.

#include <cstdlib>

#include "platform/app/Screen.h"
#include "platform/render/Window.h"
#include "platform/ui/InputEvent.h"
#include "support/DummyWindowTest.h"

namespace {

class WindowTest : public DummyWindowTest {
protected:
    // Running in the background is set through a static call, not on this window, so a test that
    // turns it on would leave it on for the next one. It is turned off before the base class tears
    // down.
    void TearDown() override {
        engine::Screen::set_runInBackground(false);
        DummyWindowTest::TearDown();
    }
};

TEST_F(WindowTest, MinimisingPausesAndRestoringResumesInPairs) {
    struct Step {
        Uint8 event;
        bool paused;
    };
    // All steps act on one window, so each expected state depends on the rows before it. The
    // second minimise in a row leaves the engine paused, and SHOWN ends a pause just as RESTORED
    // does.
    const Step steps[] = {
        {SDL_WINDOWEVENT_RESTORED, false},  // a restore without a minimise: no resume
        {SDL_WINDOWEVENT_MINIMIZED, true}, {SDL_WINDOWEVENT_MINIMIZED, true},
        {SDL_WINDOWEVENT_SHOWN, false},    {SDL_WINDOWEVENT_MINIMIZED, true},
        {SDL_WINDOWEVENT_RESTORED, false},
    };
    for (const Step& s : steps) {
        Push(s.event);
        EXPECT_TRUE(window->PollEvents());
        EXPECT_EQ(engine::Engine::paused(), s.paused) << static_cast<int>(s.event);
    }
}

TEST_F(WindowTest, ABackgroundRunnerIsNeitherPausedNorResumed) {
    engine::Screen::set_runInBackground(true);
    Push(SDL_WINDOWEVENT_MINIMIZED);
    window->PollEvents();
    EXPECT_FALSE(engine::Engine::paused());
    // Sent straight to the engine, so the window has no pause of its own to undo when the restore
    // arrives.
    engine::Engine::SendApplicationPause(true);  // paused for another reason
    Push(SDL_WINDOWEVENT_RESTORED);
    window->PollEvents();
    EXPECT_TRUE(engine::Engine::paused()) << "a restore resumed a pause it never sent";
    // The window leaves this pause alone, so the test has to lift it itself.
    engine::Engine::SendApplicationPause(false);
}

TEST_F(WindowTest, ClosingEndsTheLoopAndATapArrivesOnce) {
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 3;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.5f;
    SDL_PushEvent(&finger);
    // SDL can report a touch a second time as a mouse press marked SDL_TOUCH_MOUSEID. Both are
    // queued here, and a single input event must come out.
    SDL_Event synthesised{};
    synthesised.type = SDL_MOUSEBUTTONDOWN;
    synthesised.button.which = SDL_TOUCH_MOUSEID;
    synthesised.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&synthesised);
    EXPECT_TRUE(window->PollEvents());
    EXPECT_EQ(engine::InputQueue::size(), 1u);
    Push(SDL_WINDOWEVENT_CLOSE);
    // False is what tells the caller's loop to stop; the tap above left it true.
    EXPECT_FALSE(window->PollEvents());
}

TEST_F(WindowTest, TheFirstSizeComesFromTheDisplayInTheCanvasAspect) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window->window(), &w, &h);
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    EXPECT_LE(h, usable.h);
    EXPECT_LE(w, usable.w);
    EXPECT_GT(h, usable.h / 2);
    // The target ratio is 0.5625. The margin of 0.01 leaves room for a size in whole pixels.
    EXPECT_NEAR(static_cast<double>(w) / h, 1080.0 / 1920, 0.01);
}

// The generated icon picture is the window's icon; a missing or unsafe one still opens a
// window, without it.
TEST_F(WindowTest, TheWindowTakesTheIconPictureAndOpensWithoutOne) {
    EXPECT_TRUE(window->hasIcon()) << "the build's assets/icon.png was not found";
    window.reset();
    for (const char* icon : {"Sprites/no_such_picture", "../icon", ""}) {
        engine::WindowConfig config;
        config.icon = icon;
        std::string error;
        window = engine::Window::Open(config, &error);
        ASSERT_TRUE(window) << icon << ": " << error;
        EXPECT_FALSE(window->hasIcon()) << icon;
        window.reset();
    }
}

}  // namespace
