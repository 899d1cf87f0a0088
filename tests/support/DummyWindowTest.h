/*
 * Saves SDL_VIDEODRIVER, switches it to the dummy driver, opens the window and empties the event
 * queues before each test body; TearDown puts the old setting back.
 */
#pragma once
// A fresh headless engine with a real window on SDL's dummy video driver, and window events
// pushed as the system would send them.

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/render/Window.h"
#include "platform/ui/InputEvent.h"
#include "support/EngineTest.h"

class DummyWindowTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const char* old = std::getenv("SDL_VIDEODRIVER");
        _oldDriver = old ? old : "";
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::string error;
        window = engine::Window::Open({}, &error);
        ASSERT_TRUE(window) << error;
        // Opening a window can queue events of its own, so both queues are emptied before the test
        // pushes any.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        engine::InputQueue::Clear();
    }
    void TearDown() override {
        // The window goes first, while its engine and driver setting still stand.
        window.reset();
        engine::InputQueue::Clear();
        if (_oldDriver.empty())
            unsetenv("SDL_VIDEODRIVER");
        else
            setenv("SDL_VIDEODRIVER", _oldDriver.c_str(), 1);
        EngineTest::TearDown();
    }
    void Push(Uint8 windowEvent) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = windowEvent;
        e.window.windowID = SDL_GetWindowID(window->window());
        SDL_PushEvent(&e);
    }

    std::unique_ptr<engine::Window> window;

private:
    // Empty also stands for an unset variable; TearDown unsets it in both cases.
    std::string _oldDriver;
};
