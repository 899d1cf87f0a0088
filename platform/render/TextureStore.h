#pragma once
// The renderer's textures of decoded images, made on first draw from the image's surface and
// dropped once the image is gone. A hit allocates nothing.

#include <cstdint>
#include <memory>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Texture;

class TextureStore {
public:
    explicit TextureStore(SDL_Renderer* renderer) : _renderer(renderer) {}
    ~TextureStore();
    TextureStore(const TextureStore&) = delete;
    TextureStore& operator=(const TextureStore&) = delete;

    // nullptr when the image has no pixels or the renderer refuses them.
    SDL_Texture* Get(const std::shared_ptr<Texture>& texture);

    std::uint64_t texturesCreated() const { return _created; }

private:
    struct Entry {
        std::weak_ptr<Texture> image;
        SDL_Texture* texture = nullptr;
    };
    void DropExpired();

    SDL_Renderer* _renderer;
    std::unordered_map<const Texture*, Entry> _entries;
    std::uint64_t _created = 0;
};

}  // namespace engine
