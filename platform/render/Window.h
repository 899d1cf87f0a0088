#pragma once
// The desktop window: an SDL2 window showing the portrait canvas letterboxed at the window's
// real pixel size, its input into the game, frame pacing, and the platform events the game
// sees (quit; pause when minimised, resume when restored, always in pairs).

#include <memory>
#include <string>

#include "platform/render/FramePacer.h"
#include "platform/render/WindowInput.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

struct WindowConfig {
    std::string title = "Idle Mart";
    // The window's first size; 0: from the display's usable area (most of its height, the
    // canvas's aspect). The canvas keeps its logical size and aspect in any window.
    int width = 0;
    int height = 0;
    bool vsync = true;
    // The window's icon: a picture's resource path (found as the resources find files).
    std::string icon = "icon";
};

class Window {
public:
    // nullptr with the reason in *error when there is no display or no renderer.
    static std::unique_ptr<Window> Open(const WindowConfig& config, std::string* error);
    // Whether the icon picture was found and set when the window opened.
    bool hasIcon() const { return _hasIcon; }
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles pending events; false once the player has closed the window.
    bool PollEvents();
    bool minimised() const { return _minimised; }
    // Draws the loaded scenes and shows them.
    void Present();
    // Sleeps what is left of the frame when vsync does not pace it (see FramePacer).
    void WaitForNextFrame();
    class Renderer& drawer() const {
        return *_drawer;
    }
    // The current mapping of window points onto the canvas.
    InputMapping inputMapping() const;
    SDL_Renderer* renderer() const { return _renderer.get(); }
    SDL_Window* window() const { return _window.get(); }

private:
    struct WindowDeleter {
        void operator()(SDL_Window* w) const;
    };
    struct RendererDeleter {
        void operator()(SDL_Renderer* r) const;
    };
    Window();

    std::unique_ptr<SDL_Window, WindowDeleter> _window;
    std::unique_ptr<SDL_Renderer, RendererDeleter> _renderer;
    std::unique_ptr<class Renderer> _drawer;
    WindowInput _input;
    FramePacer _pacer;
    bool _rendererVsync = false;
    bool _hasIcon = false;
    int _refreshRate = 0;
    bool _open = true;
    bool _minimised = false;
    bool _pauseSent = false;  // a resume only follows a pause that was sent
};

}  // namespace engine
