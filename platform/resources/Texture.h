#pragma once
// An image of the resources (.png, .jpg, .bmp, .tga ...), decoded with SDL2_image into a
// 32-bit RGBA surface in memory. Decoding needs no video device, so it works headless; the
// renderer makes its own GPU texture from the surface when it draws.

#include <memory>
#include <span>
#include <string>

#include "platform/object/Object.h"

struct SDL_Surface;

namespace engine {

class Texture final : public Object {
public:
    // Decodes an encoded image; on failure returns nullptr and sets error.
    static std::shared_ptr<Texture> Decode(std::string name, std::span<const std::uint8_t> encoded,
                                           std::string& error);

    struct Key {
    private:
        friend class Texture;
        Key() = default;
    };
    // Adopts the surface; made only by Decode.
    Texture(Key, std::string name, SDL_Surface* surface);
    ~Texture() override;

    int width() const;
    int height() const;
    // Pixels in SDL_PIXELFORMAT_RGBA32 (bytes R, G, B, A in memory order).
    SDL_Surface* surface() const { return _surface.get(); }

private:
    struct SurfaceDeleter {
        void operator()(SDL_Surface* surface) const;
    };
    std::unique_ptr<SDL_Surface, SurfaceDeleter> _surface;
};

}  // namespace engine
