#pragma once
// The game's pictures (the generated Sprites/... files) as sprites sized as the layout places
// them. Headless, a picture is only looked up, never decoded: the sprite carries its resource
// path and layout size but no texture, so headless start-up stays cheap. In the window the
// texture is decoded on the first request and shared by every later one.
//
// A picture that is not in the assets folders answers nullptr; the caller keeps its plain
// placeholder (a coloured box, a sprite without a texture). The first missing picture of a
// run logs one warning; the others are silent (a build without generated art misses all).

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/math/Vector.h"

namespace engine {
class Sprite;
}
namespace engine::ui {
class Image;
}

namespace zuArt {

// Feet on the bottom edge, centred: the people of the shop floor.
inline constexpr engine::Vector2 kFeetPivot{0.5f, 0};
inline constexpr engine::Vector2 kCentrePivot{0.5f, 0.5f};

// The picture of a mart item's decoration object ("Deco/Crit/Clover1").
inline std::string DecorationPath(std::string_view objectName) {
    return "Sprites/" + std::string(objectName);
}

// size: the layout size in pixels (used headless; in the window the picture's own size).
// border: nine-slice insets in pixels (left, bottom, right, top as x, y, width, height).
std::shared_ptr<engine::Sprite> Load(std::string_view path, engine::Vector2 size,
                                     engine::Vector2 pivot = kCentrePivot,
                                     engine::Rect border = {});

// A plain grey box of the layout size for a sprite renderer whose picture is missing (an image
// shows its colour instead). Its texture is made in memory, in the window only; headless it has
// none, like every sprite there.
std::shared_ptr<engine::Sprite> Placeholder(std::string name, engine::Vector2 size,
                                            engine::Vector2 pivot = kCentrePivot);

// Whether the picture is in the assets folders (cached per path).
bool Exists(std::string_view path);

// Shows the picture on an image, untinted (white), keeping the image's colour and no sprite
// when the picture is missing. Answers whether it was found.
bool ShowOn(engine::ui::Image& image, std::string_view path, engine::Vector2 size);

// Textures are decoded when this says so; by default outside headless runs only.
void SetDecodeTextures(std::optional<bool> decode);
bool decodeTextures();

// Forgets cached sprites, lookups, the search roots and the warning (between tests, after the
// resource store's roots change).
void Reset();

}  // namespace zuArt
