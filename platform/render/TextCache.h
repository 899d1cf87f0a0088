#pragma once
// Rasterised texts as textures of one renderer, drawn white and tinted by colour and
// opacity modulation. Keyed by face, pixel size and the text with what breaks it into lines
// (wrap width, spacing, alignment); capped in bytes, the least recently used going first.
// A hit allocates nothing.

#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/TextLayout.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Font;

struct TextKey {
    int face = -1;
    int pixelSize = 0;   // the size it is drawn at
    int layoutSize = 0;  // the size lines are broken at (the label's font size)
    int wrapWidth = 0;   // in layout units; 0: no wrapping
    float lineSpacing = 1;
    int alignment = 0;  // 0 left, 1 centre, 2 right: where shorter lines sit
    bool richText = true;
    std::string_view text;
};

struct TextImage {
    SDL_Texture* texture = nullptr;  // nullptr: nothing to draw (empty text)
    int width = 0;
    int height = 0;
    float lineHeight = 0;  // pixels
    int lineCount = 0;
};

class TextCache {
public:
    static constexpr std::size_t kDefaultCapacityBytes = 48u << 20;

    explicit TextCache(SDL_Renderer* renderer, std::size_t capacityBytes = kDefaultCapacityBytes);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The text's image, rasterised now on a miss; nullptr when the font cannot be opened.
    const TextImage* Get(const TextKey& key);
    void Clear();

    std::uint64_t hits() const { return _hits; }
    std::uint64_t misses() const { return _misses; }
    std::uint64_t texturesCreated() const { return _texturesCreated; }
    std::size_t bytes() const { return _bytes; }
    std::size_t entries() const { return _entries.size(); }
    std::size_t capacityBytes() const { return _capacity; }

private:
    struct Entry {
        std::uint64_t hash;
        TextKey key;  // key.text views `text`
        std::string text;
        TextImage image;
        std::size_t bytes = 0;
    };
    using List = std::list<Entry>;

    static std::uint64_t Hash(const TextKey& key);
    static bool SameKey(const TextKey& a, const TextKey& b);
    bool Rasterise(const TextKey& key, TextImage& image);
    void Evict(List::iterator it);

    SDL_Renderer* _renderer;
    std::size_t _capacity;
    std::size_t _bytes = 0;
    List _entries;  // most recently used first
    std::unordered_map<std::uint64_t, List::iterator> _index;
    std::vector<TextLine> _lines;
    std::uint64_t _hits = 0, _misses = 0, _texturesCreated = 0;
};

}  // namespace engine
