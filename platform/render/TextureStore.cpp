#include "platform/render/TextureStore.h"

#include <SDL.h>

#include "platform/resources/Texture.h"

namespace engine {

TextureStore::~TextureStore() {
    for (auto& [image, entry] : _entries)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
}

void TextureStore::DropExpired() {
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (it->second.image.expired()) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
}

SDL_Texture* TextureStore::Get(const std::shared_ptr<Texture>& texture) {
    if (!texture || !texture->surface()) return nullptr;
    if (auto it = _entries.find(texture.get()); it != _entries.end()) {
        // The same address may now hold another image.
        if (it->second.image.lock() == texture) return it->second.texture;
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        _entries.erase(it);
    }
    DropExpired();
    SDL_Texture* made = SDL_CreateTextureFromSurface(_renderer, texture->surface());
    if (made) {
        SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
        ++_created;
    }
    _entries[texture.get()] = Entry{texture, made};
    return made;
}

}  // namespace engine
