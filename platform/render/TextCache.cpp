/*
 * Turns text keys into textures and keeps them in a list ordered by last use, with a map from key
 * hash to list node. Get is the way in: it looks up the hash, compares the whole key, and on a
 * miss has Rasterise draw the text before evicting from the list's tail. List, map and byte total
 * must change together. The textures belong to the renderer passed in, so the cache has to be
 * destroyed or cleared before that renderer.
 */
#include "platform/render/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>

#include "platform/render/FontLibrary.h"
#include "platform/render/SdlHandles.h"
#include "platform/ui/Text.h"

namespace engine {

TextCache::TextCache(SDL_Renderer* renderer, std::size_t capacityBytes)
    : _renderer(renderer), _capacity(capacityBytes) {
    _index.reserve(256);
}

TextCache::~TextCache() {
    Clear();
}

// Pointers handed out by Get dangle after this. The hit, miss and creation counters keep counting.
void TextCache::Clear() {
    for (Entry& e : _entries)
        if (e.image.texture) SDL_DestroyTexture(e.image.texture);
    _entries.clear();
    _index.clear();
    _bytes = 0;
}

std::uint64_t TextCache::Hash(const TextKey& k) {
    std::uint64_t h = std::hash<std::string_view>{}(k.text);
    auto mix = [&h](std::uint64_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    // The shift by one turns the default face -1 into 0.
    mix(static_cast<std::uint64_t>(k.face + 1));
    mix(static_cast<std::uint64_t>(k.pixelSize));
    mix(static_cast<std::uint64_t>(k.layoutSize));
    mix(static_cast<std::uint64_t>(k.wrapWidth));
    mix(std::bit_cast<std::uint32_t>(k.lineSpacing));
    // Packs two fields into one distinct number: centred (1) with rich text gives 3, right (2)
    // without gives 4.
    mix(static_cast<std::uint64_t>(k.alignment * 2 + (k.richText ? 1 : 0)));
    return h;
}

// Equal hashes do not prove equal keys, so a hit needs this check. The text, the costliest
// comparison, comes last.
bool TextCache::SameKey(const TextKey& a, const TextKey& b) {
    return a.face == b.face && a.pixelSize == b.pixelSize && a.layoutSize == b.layoutSize &&
           a.wrapWidth == b.wrapWidth && a.lineSpacing == b.lineSpacing &&
           a.alignment == b.alignment && a.richText == b.richText && a.text == b.text;
}

// The returned pointer lives as long as its entry: a later Get may evict it, so it should be used
// before asking for more texts.
const TextImage* TextCache::Get(const TextKey& key) {
    const std::uint64_t hash = Hash(key);
    if (auto found = _index.find(hash); found != _index.end()) {
        if (SameKey(found->second->key, key)) {
            ++_hits;
            // Splicing relinks the node without copying it, so the iterator in the index stays
            // valid.
            _entries.splice(_entries.begin(), _entries, found->second);
            return &found->second->image;
        }
        Evict(found->second);  // another text with the same hash: this one takes its place
    }
    ++_misses;
    TextImage image;
    // A failure is not stored, so the next Get for this key tries again.
    if (!Rasterise(key, image)) return nullptr;
    Entry entry;
    entry.hash = hash;
    entry.text.assign(key.text);
    entry.key = key;
    entry.image = image;
    // Four bytes per pixel plus the text: 200 by 50 pixels with 12 bytes of text count as 40012.
    entry.bytes = static_cast<std::size_t>(image.width) * image.height * 4 + entry.text.size();
    _entries.push_front(std::move(entry));
    Entry& stored = _entries.front();
    // The key still views the caller's characters, which may not outlive the call. It is repointed
    // only now because moving a short string also moves its characters.
    stored.key.text = stored.text;
    _index[hash] = _entries.begin();
    _bytes += stored.bytes;
    // The newest entry stays even when it alone is over the cap: it is being drawn.
    while (_bytes > _capacity && _entries.size() > 1)
        Evict(std::prev(_entries.end()));
    return &_entries.front().image;
}

void TextCache::Evict(List::iterator it) {
    if (it->image.texture) SDL_DestroyTexture(it->image.texture);
    _bytes -= it->bytes;
    // The hash is read from the node, so the node is erased last.
    _index.erase(it->hash);
    _entries.erase(it);
}

// True with a null texture is a valid, cacheable result for text that shows nothing; false means a
// font, surface or texture could not be had.
bool TextCache::Rasterise(const TextKey& key, TextImage& image) {
    FontLibrary& fonts = FontLibrary::Get();
    TTF_Font* layoutFont = fonts.Open(key.face, key.layoutSize);
    TTF_Font* font = fonts.Open(key.face, key.pixelSize);
    if (!layoutFont || !font) return false;
    const std::string plain = key.richText ? ui::Text::StripTags(key.text) : std::string(key.text);
    // Lines as layout broke them; each drawn at the shown size.
    TextLayout::BreakLines(layoutFont, plain, static_cast<float>(key.wrapWidth), _lines);
    image.lineHeight = TextLayout::LineHeight(font, key.lineSpacing);
    image.lineCount = static_cast<int>(_lines.size());
    int width = 0;
    std::vector<SdlSurface> rendered;
    rendered.reserve(_lines.size());
    for (const TextLine& line : _lines) {
        const std::string piece = plain.substr(line.start, line.length);
        SDL_Surface* s = piece.empty()
                             ? nullptr
                             : TTF_RenderUTF8_Blended(font, piece.c_str(), {255, 255, 255, 255});
        if (s) width = std::max(width, s->w);
        // Empty lines keep a null place, so the index below is still the line number.
        rendered.emplace_back(s);
    }
    const int height = static_cast<int>(std::ceil(image.lineHeight * image.lineCount));
    if (width <= 0 || height <= 0) return true;  // only spaces: nothing to draw
    SdlSurface block(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!block) return false;
    // Transparent but white, so filtering at glyph edges does not mix in a dark fringe.
    SDL_FillRect(block.get(), nullptr, SDL_MapRGBA(block->format, 255, 255, 255, 0));
    // Share of the free space left of a line: in a 200 pixel block a 120 pixel line starts at 0,
    // 40 or 80.
    const float fraction = key.alignment * 0.5f;
    for (std::size_t i = 0; i < rendered.size(); ++i) {
        SDL_Surface* s = rendered[i].get();
        if (!s) continue;
        // Copies the glyphs' alpha as it is instead of blending it into the transparent block.
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
        SDL_Rect at{static_cast<int>(std::lround((width - s->w) * fraction)),
                    static_cast<int>(std::lround(image.lineHeight * static_cast<float>(i))), s->w,
                    s->h};
        SDL_BlitSurface(s, nullptr, block.get(), &at);
    }
    image.texture = SDL_CreateTextureFromSurface(_renderer, block.get());
    if (!image.texture) return false;
    SDL_SetTextureBlendMode(image.texture, SDL_BLENDMODE_BLEND);
    ++_texturesCreated;
    image.width = width;
    image.height = height;
    return true;
}

}  // namespace engine
