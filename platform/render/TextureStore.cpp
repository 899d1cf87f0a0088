/*
 * Keeps up to four SDL textures per decoded image, one for each mirror combination, and makes each
 * when first asked for. Entries are keyed by the image's address but hold it weakly, so the store
 * does not keep images alive. The store must be destroyed before its SDL renderer, whose textures
 * it frees.
 */
#include "platform/render/TextureStore.h"

#include <SDL.h>

#include <cstring>

#include "platform/resources/Texture.h"

namespace engine {

TextureStore::~TextureStore() {
    for (auto& [image, entry] : _entries)
        Destroy(entry);
}

void TextureStore::Destroy(Entry& entry) {
    for (SDL_Texture*& t : entry.textures) {
        if (t) SDL_DestroyTexture(t);
        t = nullptr;
    }
}

void TextureStore::DropExpired() {
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (it->second.image.expired()) {
            Destroy(it->second);
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
}

SDL_Texture* TextureStore::Make(const Texture& texture, int mirror) {
    SDL_Surface* source = texture.surface();
    SDL_Texture* made = nullptr;
    if (mirror == kNone) {
        made = SDL_CreateTextureFromSurface(_renderer, source);
    } else {
        SDL_Surface* copy = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGBA32, 0);
        if (!copy) return nullptr;
        const int w = copy->w, h = copy->h;
        auto* pixels = static_cast<Uint8*>(copy->pixels);
        // Pixels are swapped as whole 32-bit values, which the RGBA32 conversion makes possible.
        // With a width of 5, columns 0 and 4 and then 1 and 3 change places, and column 2 stays.
        if (mirror & kHorizontal) {
            for (int y = 0; y < h; ++y) {
                auto* row = reinterpret_cast<Uint32*>(pixels + y * copy->pitch);
                for (int x = 0; x < w / 2; ++x)
                    std::swap(row[x], row[w - 1 - x]);
            }
        }
        if (mirror & kVertical) {
            for (int y = 0; y < h / 2; ++y) {
                // Rows are found by pitch, because a row may be padded beyond its w * 4 bytes of
                // pixels.
                Uint8* a = pixels + y * copy->pitch;
                Uint8* b = pixels + (h - 1 - y) * copy->pitch;
                for (int i = 0; i < w * 4; ++i)
                    std::swap(a[i], b[i]);
            }
        }
        made = SDL_CreateTextureFromSurface(_renderer, copy);
        SDL_FreeSurface(copy);
    }
    if (made) {
        SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
        ++_created;
    }
    return made;
}

SDL_Texture* TextureStore::Get(const std::shared_ptr<Texture>& texture, int mirror) {
    if (!texture || !texture->surface()) return nullptr;
    // Keeps the index inside the four slots; both directions together give 3.
    mirror &= 3;
    auto it = _entries.find(texture.get());
    if (it != _entries.end() && it->second.image.lock() != texture) {
        // The same address now holds another image.
        Destroy(it->second);
        _entries.erase(it);
        it = _entries.end();
    }
    if (it == _entries.end()) {
        // Expired images are swept only when a new one is added, so a hit never scans the map.
        DropExpired();
        it = _entries.emplace(texture.get(), Entry{texture, {}}).first;
    }
    SDL_Texture*& slot = it->second.textures[mirror];
    // A failed creation leaves the slot null, so the next request tries again.
    if (!slot) slot = Make(*texture, mirror);
    return slot;
}

}  // namespace engine
