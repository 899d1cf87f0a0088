#include "platform/render/Window.h"

#include <SDL.h>

#include "platform/app/Screen.h"
#include "platform/loop/Engine.h"

namespace engine {

void Window::WindowDeleter::operator()(SDL_Window* w) const {
    SDL_DestroyWindow(w);
}
void Window::RendererDeleter::operator()(SDL_Renderer* r) const {
    SDL_DestroyRenderer(r);
}

std::unique_ptr<Window> Window::Open(const WindowConfig& config, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    // With no display SDL falls back to drivers that show nothing; unless asked for by name,
    // that is no window at all.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(requested && driver == requested)) {
        if (error) *error = "no display";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    std::unique_ptr<Window> window(new Window());
    window->_window.reset(SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                           SDL_WINDOWPOS_CENTERED, config.width, config.height,
                                           SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window->_window) {
        if (error) *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    Uint32 flags = SDL_RENDERER_ACCELERATED | (config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    window->_renderer.reset(SDL_CreateRenderer(window->_window.get(), -1, flags));
    if (!window->_renderer)
        window->_renderer.reset(
            SDL_CreateRenderer(window->_window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!window->_renderer) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    SDL_RenderSetLogicalSize(window->_renderer.get(), Screen::width(), Screen::height());
    if (Screen::sleepTimeout() == Screen::kNeverSleep) SDL_DisableScreenSaver();
    return window;
}

Window::~Window() {
    _renderer.reset();
    _window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Window::PollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                _open = false;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) _open = false;
                // A minimised window is a phone app sent to the background.
                if (event.window.event == SDL_WINDOWEVENT_MINIMIZED && !_minimised) {
                    _minimised = true;
                    if (!Screen::runInBackground()) Engine::SendApplicationPause(true);
                }
                if ((event.window.event == SDL_WINDOWEVENT_RESTORED ||
                     event.window.event == SDL_WINDOWEVENT_SHOWN) &&
                    _minimised) {
                    _minimised = false;
                    Engine::SendApplicationPause(false);
                }
                break;
            default:
                break;
        }
    }
    return _open;
}

void Window::Present() {
    SDL_Renderer* r = _renderer.get();
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    // The shop's floor colour over the canvas; drawing of objects comes with the renderer.
    SDL_Rect canvas{0, 0, Screen::width(), Screen::height()};
    SDL_SetRenderDrawColor(r, 246, 226, 190, 255);
    SDL_RenderFillRect(r, &canvas);
    SDL_RenderPresent(r);
}

}  // namespace engine
