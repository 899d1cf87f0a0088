#pragma once
// A sprite drawn at its object's transform, as state: which sprite, its tint, its place in the
// drawing order (higher sorting order draws later, on top) and its mirroring. The renderer
// draws enabled sprite renderers of active objects by sorting layer, then sorting order.

#include <memory>

#include "platform/math/Vector.h"
#include "platform/object/Component.h"
#include "platform/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Component {
public:
    std::string_view fullTypeName() const override { return "engine.SpriteRenderer"; }

    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;  // mirrored horizontally about the pivot
    bool flipY = false;
    int sortingLayer = 0;
    int sortingOrder = 0;

    // The world rectangle the sprite covers (mirroring included; unrotated transforms),
    // empty without a sprite.
    Rect bounds() const;
};

}  // namespace engine
