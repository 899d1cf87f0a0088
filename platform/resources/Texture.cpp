/*
 * Decodes image bytes held in memory into an RGBA surface owned by the Texture. Decode is the only
 * way in: it loads through SDL_image, converts the result to one fixed pixel format and reports
 * each failure through the error string.
 */
#include "platform/resources/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine {

void Texture::SurfaceDeleter::operator()(SDL_Surface* surface) const {
    SDL_FreeSurface(surface);
}

Texture::Texture(Key, std::string name, SDL_Surface* surface)
    : Object(std::move(name)), _surface(surface) {}

Texture::~Texture() = default;

std::shared_ptr<Texture> Texture::Decode(std::string name, std::span<const std::uint8_t> encoded,
                                         std::string& error) {
    // SDL takes the length as an int, so larger sizes must be refused before the cast.
    if (encoded.empty() || encoded.size() > static_cast<std::size_t>(INT32_MAX)) {
        error = encoded.empty() ? "empty image file" : "image file too large";
        return nullptr;
    }
    // Reads the caller's buffer in place, so encoded must stay alive until decoding ends.
    SDL_RWops* rw = SDL_RWFromConstMem(encoded.data(), static_cast<int>(encoded.size()));
    if (!rw) {
        error = SDL_GetError();
        return nullptr;
    }
    // IMG_Load_RW closes rw (freesrc = 1) whatever happens.
    std::unique_ptr<SDL_Surface, SurfaceDeleter> decoded(IMG_Load_RW(rw, 1));
    if (!decoded) {
        error = std::string("cannot decode image: ") + IMG_GetError();
        return nullptr;
    }
    // This makes a second surface; the first is still freed by its own pointer.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        error = std::string("cannot convert image: ") + SDL_GetError();
        return nullptr;
    }
    return std::make_shared<Texture>(Key{}, std::move(name), rgba);
}

int Texture::width() const {
    return _surface ? _surface->w : 0;
}
int Texture::height() const {
    return _surface ? _surface->h : 0;
}

}  // namespace engine
