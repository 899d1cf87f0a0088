/*
 * Opens the desktop window with its SDL renderer, turns SDL events into game input and pause
 * messages, and shows drawn frames. Open builds video subsystem, window, renderer and drawer in
 * that order, because each needs the one before, and the destructor goes backwards. PollEvents
 * updates the input state that Present then hands to the drawer as hover and focus. The vsync and
 * refresh values found in Open decide later how WaitForNextFrame paces.
 */
#include "platform/render/Window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "platform/app/Screen.h"
#include "platform/log/Log.h"
#include "platform/loop/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Texture.h"

namespace engine {

void Window::WindowDeleter::operator()(SDL_Window* w) const {
    SDL_DestroyWindow(w);
}
void Window::RendererDeleter::operator()(SDL_Renderer* r) const {
    SDL_DestroyRenderer(r);
}

// Defined here, where Renderer is a complete type, as the owning pointer to it requires.
Window::Window() = default;

namespace {

// Most of the display's usable height, in the canvas's aspect, inside its usable width.
void FirstSize(const WindowConfig& config, int& width, int& height) {
    width = config.width;
    height = config.height;
    // A configured size counts only when both sides are positive; with just one given, both are
    // computed.
    if (width > 0 && height > 0) return;
    SDL_Rect usable{0, 0, 450, 800};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        usable = {0, 0, 450, 800};
    // With a 9:16 canvas and a usable area of 400 by 1000, the height starts at 900 and the width
    // at 506. That exceeds 380, 95% of the usable width, so the size becomes 380 by 675.
    const double aspect = static_cast<double>(Screen::width()) / Screen::height();
    height = static_cast<int>(usable.h * 0.9);
    width = static_cast<int>(height * aspect);
    if (width > usable.w * 0.95) {
        width = static_cast<int>(usable.w * 0.95);
        height = static_cast<int>(width / aspect);
    }
    // The lower limits come last, so on a tiny display they win over the aspect and the usable
    // area.
    width = std::max(width, 90);
    height = std::max(height, 160);
}

// The icon picture from the first assets folder holding it; a missing one leaves SDL's.
bool SetIcon(SDL_Window* window, std::string_view path) {
    if (path.empty() || !Resources::IsSafePath(path)) return false;
    for (const std::filesystem::path& root : Resources::searchRoots()) {
        const std::filesystem::path file = Resources::FindFile(root, path, typeid(Texture));
        // A folder without the picture passes the search on to the next one, but a picture that is
        // found and fails to load ends it below.
        if (file.empty()) continue;
        SDL_Surface* picture = IMG_Load(file.c_str());
        if (!picture) {
            Log::Warning("Window: icon " + file.string() + " does not load: " + IMG_GetError());
            return false;
        }
        SDL_SetWindowIcon(window, picture);  // SDL keeps its own copy
        SDL_FreeSurface(picture);
        return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowConfig& config, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    // With no display SDL falls back to drivers that show nothing; unless asked for by name,
    // that is no window at all.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // Naming one of these drivers in the environment is a deliberate choice, so such a run does
    // get a Window object.
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(requested && driver == requested)) {
        if (error) *error = "no display";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique here.
    std::unique_ptr<Window> window(new Window());
    int width = 0, height = 0;
    FirstSize(config, width, height);
    window->_window.reset(SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                           SDL_WINDOWPOS_CENTERED, width, height,
                                           SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window->_window) {
        if (error) *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    window->_hasIcon = SetIcon(window->_window.get(), config.icon);
    // Art and text scaled by the renderer are filtered, never nearest-neighbour; the hint
    // counts for textures made after it.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    Uint32 flags = SDL_RENDERER_ACCELERATED | (config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    window->_renderer.reset(SDL_CreateRenderer(window->_window.get(), -1, flags));
    // Without an accelerated renderer the software one is tried, and vsync is not requested for
    // it.
    if (!window->_renderer)
        window->_renderer.reset(
            SDL_CreateRenderer(window->_window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!window->_renderer) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(window->_renderer.get(), &info);
    // Judged by what the renderer reports, not by what was asked for. A software renderer never
    // counts as paced by vsync, whatever its flags say.
    window->_rendererVsync =
        (info.flags & SDL_RENDERER_PRESENTVSYNC) && !(info.flags & SDL_RENDERER_SOFTWARE);
    SDL_DisplayMode mode{};
    // If the mode cannot be read, the refresh rate stays 0.
    if (SDL_GetWindowDisplayMode(window->_window.get(), &mode) == 0)
        window->_refreshRate = mode.refresh_rate;
    window->_drawer = std::make_unique<Renderer>(window->_renderer.get());
    Log::Info(std::string("window: renderer ") + (info.name ? info.name : "?") +
              (window->_rendererVsync ? ", vsync" : ", no vsync (paced by sleeping)") +
              ", refresh " + std::to_string(window->_refreshRate) + " Hz");
    if (Screen::sleepTimeout() == Screen::kNeverSleep) SDL_DisableScreenSaver();
    return window;
}

Window::~Window() {
    // The members are released by hand because their own destructors would run only after this
    // body, when the video subsystem has already been given back.
    _drawer.reset();  // its textures belong to the renderer
    _renderer.reset();
    _window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Read afresh from SDL on each call, so it follows resizing and moves between displays of
// different density.
InputMapping Window::inputMapping() const {
    InputMapping m;
    int outW = 0, outH = 0, winW = 0, winH = 0;
    SDL_GetRendererOutputSize(_renderer.get(), &outW, &outH);
    SDL_GetWindowSize(_window.get(), &winW, &winH);
    m.box = Letterbox::Fit(outW, outH, Screen::width(), Screen::height());
    // An output 1800 pixels wide in a window of 900 points gives 2; a zero window width gives 1
    // instead of a division by zero.
    m.pixelsPerPoint = winW > 0 ? static_cast<float>(outW) / static_cast<float>(winW) : 1;
    m.outputWidth = outW;
    m.outputHeight = outH;
    return m;
}

bool Window::PollEvents() {
    SDL_Event event;
    // Taken once, so all events handled in this call are mapped with the same letterbox.
    const InputMapping mapping = inputMapping();
    while (SDL_PollEvent(&event)) {
        // Events the input accepts stop here; the switch sees only the rest.
        if (_input.Handle(event, mapping)) continue;
        switch (event.type) {
            case SDL_QUIT:
                // Nothing sets this back to true, so after a close every later call returns false
                // too. The loop still drains the remaining events.
                _open = false;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) _open = false;
                // A minimised window is a phone app sent to the background.
                if (event.window.event == SDL_WINDOWEVENT_MINIMIZED && !_minimised) {
                    // Set even when no pause is sent, so a repeated minimise event does nothing.
                    _minimised = true;
                    // Already paused (an advertisement): the pause and its resume are its own.
                    if (!Screen::runInBackground() && !Engine::paused()) {
                        _pauseSent = true;
                        Engine::SendApplicationPause(true);
                    }
                }
                if ((event.window.event == SDL_WINDOWEVENT_RESTORED ||
                     event.window.event == SDL_WINDOWEVENT_SHOWN) &&
                    _minimised) {
                    _minimised = false;
                    // Resumes only a pause sent from here. If the game was already paused when
                    // minimised, the flag is false and restoring leaves that pause alone. Clearing
                    // it first keeps a second restore event from resuming twice.
                    if (_pauseSent) {
                        _pauseSent = false;
                        Engine::SendApplicationPause(false);
                    }
                }
                break;
            default:
                break;
        }
    }
    return _open;
}

void Window::Present() {
    // Hover and focus come from the events polled so far, so polling before presenting shows them
    // in the same frame.
    _drawer->set_hovered(_input.hovered());
    _drawer->set_focusVisible(_input.focusVisible());
    _drawer->Draw();
    SDL_RenderPresent(_renderer.get());
}

void Window::WaitForNextFrame() {
    // The settings are passed on every frame, so a target frame rate changed by the game reaches
    // the pacer without reopening the window.
    _pacer.Configure(_renderer.get(), _rendererVsync, _refreshRate, Engine::targetFrameRate());
    _pacer.Wait();
}

}  // namespace engine
