#pragma once
// The renderer's textures of decoded images, made on first draw from the image's surface and
// dropped once the image is gone. Mirrored sprites get mirrored copies, made once: drawing
// them is then a plain copy (mirroring at draw time costs the software renderer a temporary
// surface per sprite and frame). A hit allocates nothing.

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

    enum Mirror { kNone = 0, kHorizontal = 1, kVertical = 2 };
    // nullptr when the image has no pixels or the renderer refuses them. mirror: a Mirror
    // combination; the copy is mirrored as a whole, so source rectangles mirror too.
    SDL_Texture* Get(const std::shared_ptr<Texture>& texture, int mirror = kNone);

    std::uint64_t texturesCreated() const { return _created; }

private:
    struct Entry {
        std::weak_ptr<Texture> image;
        SDL_Texture* textures[4] = {};
    };
    static void Destroy(Entry& entry);
    SDL_Texture* Make(const Texture& texture, int mirror);
    void DropExpired();

    SDL_Renderer* _renderer;
    std::unordered_map<const Texture*, Entry> _entries;
    std::uint64_t _created = 0;
};

}  // namespace engine
