#pragma once
// Writes a canvas as a PNG file through SDL2_image (its encoder writes no time stamps, so the
// same pixels give the same bytes). The file is written beside its final name and renamed into
// place, so a build that stops half way never leaves a truncated image behind.

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "tools/artgen/Canvas.h"

namespace artgen {

inline bool WritePng(const std::filesystem::path& path, const Canvas& canvas, std::string* error) {
    std::vector<std::uint8_t> bytes = canvas.ToRgba8();
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
        SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), canvas.width(), canvas.height(), 32,
                                           canvas.width() * 4, SDL_PIXELFORMAT_RGBA32),
        SDL_FreeSurface);
    if (!surface) {
        *error = std::string("cannot make a surface: ") + SDL_GetError();
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        *error = "cannot create " + path.parent_path().string() + ": " + ec.message();
        return false;
    }
    std::filesystem::path temp = path;
    temp += ".tmp";
    if (IMG_SavePNG(surface.get(), temp.c_str()) != 0) {
        *error = "cannot write " + temp.string() + ": " + IMG_GetError();
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        *error = "cannot rename " + temp.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace artgen
