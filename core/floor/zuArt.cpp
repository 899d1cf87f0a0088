#include "core/floor/zuArt.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "framework/runtime/Debug.h"
#include "platform/loop/Engine.h"
#include "platform/render/Sprite.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Texture.h"
#include "platform/ui/Image.h"

namespace zuArt {

namespace {

struct State {
    // The transparent comparator std::less<> lets find take a string_view without building a
    // string for each lookup.
    std::map<std::string, bool, std::less<>> exists;
    // Holds successful loads only, so a stored entry is never null.
    std::map<std::string, std::shared_ptr<engine::Sprite>, std::less<>> sprites;
    std::optional<std::vector<std::filesystem::path>> roots;  // looked up once: cheap start-up
    // Unset means that the headless check decides.
    std::optional<bool> decode;
    bool warned = false;
};

State& state() {
    static State s;
    return s;
}

void warnMissing(std::string_view path) {
    State& s = state();
    if (s.warned) return;
    s.warned = true;
    CUtility::Debug::LogWarning(std::string("zuArt : picture \"") + std::string(path) +
                                "\" is not in the assets folders; plain placeholders stand in "
                                "for the missing pictures");
}

// An uncompressed 24-bit BMP of one colour: what Texture::Decode reads.
std::vector<std::uint8_t> PlainBitmap(int width, int height, std::uint8_t grey) {
    // BMP rows are padded to a multiple of 4 bytes: a width of 90 needs 270 bytes of colour and
    // gets a row of 272.
    const int row = (width * 3 + 3) / 4 * 4;
    const std::uint32_t pixels = static_cast<std::uint32_t>(row * height);
    // The 54 bytes are the 14-byte file header plus the 40-byte info header. The zero fill also
    // covers the row padding and the header fields not written below.
    std::vector<std::uint8_t> bmp(54 + pixels, 0);
    const auto put = [&](std::size_t at, std::uint32_t value, int bytes) {
        // Writes the low byte first, as BMP fields are little-endian: put(28, 24, 2) stores the
        // bytes 0x18 and 0x00.
        for (int i = 0; i < bytes; ++i)
            bmp[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put(2, 54 + pixels, 4);
    put(10, 54, 4);  // pixel data offset
    put(14, 40, 4);  // info header size
    put(18, static_cast<std::uint32_t>(width), 4);
    put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2);   // planes
    put(28, 24, 2);  // bits per pixel
    put(34, pixels, 4);
    // The same value goes into all three channels, so their order does not matter; the padding at
    // each row's end stays 0.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 3; ++x)
            bmp[54 + static_cast<std::size_t>(y * row + x)] = grey;
    return bmp;
}

constexpr std::uint8_t kPlaceholderGrey = 0xA8;

}  // namespace

std::shared_ptr<engine::Sprite> Placeholder(std::string name, engine::Vector2 size,
                                            engine::Vector2 pivot) {
    // The cast drops fractions, and the minimum of 1 keeps a size below one pixel from giving an
    // empty bitmap: 0.4 becomes 1, 90.7 becomes 90.
    const int width = std::max(1, static_cast<int>(size.x));
    const int height = std::max(1, static_cast<int>(size.y));
    std::shared_ptr<engine::Texture> texture;
    if (decodeTextures()) {
        std::string error;
        texture =
            engine::Texture::Decode(name, PlainBitmap(width, height, kPlaceholderGrey), error);
    }
    return engine::Sprite::Create(std::move(name), std::move(texture),
                                  {0, 0, static_cast<float>(width), static_cast<float>(height)},
                                  pivot);
}

bool Exists(std::string_view path) {
    State& s = state();
    if (const auto it = s.exists.find(path); it != s.exists.end()) return it->second;
    bool found = false;
    if (!s.roots) s.roots = engine::Resources::searchRoots();
    for (const auto& root : *s.roots) {
        if (!engine::Resources::FindFile(root, path, typeid(engine::Texture)).empty()) {
            found = true;
            break;
        }
    }
    // Misses are cached as well, so a picture added while running stays missing until Reset.
    s.exists.emplace(std::string(path), found);
    return found;
}

std::shared_ptr<engine::Sprite> Load(std::string_view path, engine::Vector2 size,
                                     engine::Vector2 pivot, engine::Rect border) {
    State& s = state();
    // The key is the path alone: the size, pivot and border of the first successful request also
    // hold for later ones.
    if (const auto it = s.sprites.find(path); it != s.sprites.end()) return it->second;
    if (!Exists(path)) {
        warnMissing(path);
        return nullptr;
    }
    std::shared_ptr<engine::Texture> texture;
    engine::Rect rect{0, 0, size.x, size.y};
    // With decoding off, the sprite keeps a null texture and the layout size set above; with it
    // on, the texture's own size replaces that.
    if (decodeTextures()) {
        texture = engine::Resources::Load<engine::Texture>(path);
        if (!texture) {  // there but unreadable: the resource store has said why
            warnMissing(path);
            return nullptr;
        }
        rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    }
    auto sprite = engine::Sprite::Create(std::string(path), std::move(texture), rect, pivot,
                                         engine::Sprite::kDefaultPixelsPerUnit, border);
    s.sprites.emplace(std::string(path), sprite);
    return sprite;
}

bool ShowOn(engine::ui::Image& image, std::string_view path, engine::Vector2 size) {
    auto sprite = Load(path, size);
    if (!sprite) return false;
    image.set_sprite(std::move(sprite));
    image.set_color(engine::Color::white());
    return true;
}

void SetDecodeTextures(std::optional<bool> decode) {
    state().decode = decode;
}

bool decodeTextures() {
    const State& s = state();
    // An explicit choice wins, even in a headless run.
    return s.decode ? *s.decode : !engine::Engine::headless();
}

void Reset() {
    // The decode choice survives a reset; SetDecodeTextures with an empty optional clears it.
    State& s = state();
    s.exists.clear();
    s.sprites.clear();
    s.roots.reset();
    s.warned = false;
}

}  // namespace zuArt
