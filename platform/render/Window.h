#pragma once
// The desktop window: an SDL2 window with a portrait canvas scaled to it, vsync, and the
// platform events the game sees (quit, pause when minimised, resume when restored).

#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

struct WindowConfig {
    std::string title = "Idle Mart";
    int width = 450;  // the window; the canvas keeps its logical size and aspect
    int height = 800;
    bool vsync = true;
};

class Window {
public:
    // nullptr with the reason in *error when there is no display or no renderer.
    static std::unique_ptr<Window> Open(const WindowConfig& config, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles pending events; false once the player has closed the window.
    bool PollEvents();
    void Present();
    SDL_Renderer* renderer() const { return _renderer.get(); }
    SDL_Window* window() const { return _window.get(); }

private:
    struct WindowDeleter {
        void operator()(SDL_Window* w) const;
    };
    struct RendererDeleter {
        void operator()(SDL_Renderer* r) const;
    };
    Window() = default;

    std::unique_ptr<SDL_Window, WindowDeleter> _window;
    std::unique_ptr<SDL_Renderer, RendererDeleter> _renderer;
    bool _open = true;
    bool _minimised = false;
};

}  // namespace engine
