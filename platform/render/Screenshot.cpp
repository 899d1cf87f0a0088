/*
 * Draws the scenes into an off-screen surface through a temporary software renderer and saves that
 * surface as PNG. Surface, renderer and drawer are made in that order and released in reverse,
 * since each uses the one before it.
 */
#include "platform/render/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>

#include "platform/app/Screen.h"
#include "platform/render/Renderer.h"
#include "platform/render/SdlHandles.h"

namespace engine {

namespace {

bool Fail(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}

}  // namespace

bool SaveScreenshot(const std::filesystem::path& file, std::string* error) {
    SdlSurface surface(SDL_CreateRGBSurfaceWithFormat(
        0, Screen::width(), Screen::height(), 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) return Fail(error, SDL_GetError());
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SdlRenderer software(
        SDL_CreateSoftwareRenderer(surface.get()));
    if (!software) return Fail(error, SDL_GetError());
    {
        // The inner scope ends the drawer before the renderer it draws with is destroyed.
        Renderer drawer(software.get());
        drawer.Draw();
        // SDL may queue draw commands; flushing puts them into the surface's pixels before these
        // are saved.
        SDL_RenderFlush(software.get());
    }
    if (IMG_SavePNG(surface.get(), file.c_str()) != 0)
        return Fail(error, "cannot write " + file.string() + ": " + IMG_GetError());
    return true;
}

}  // namespace engine
