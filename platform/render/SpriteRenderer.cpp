/*
 * Works out a sprite's world rectangle by transforming two opposite corners of its pivot-relative
 * box.
 */
#include "platform/render/SpriteRenderer.h"

#include <algorithm>

#include "platform/object/Transform.h"

namespace engine {

Rect SpriteRenderer::bounds() const {
    if (!sprite) return {};
    const Vector2 size = sprite->size();
    Vector2 pivot = sprite->pivot();
    // Mirroring about the pivot swaps the distances to the two edges: with width 4, a pivot of
    // 0.25 spans -1 to 3, and flipped (0.75) it spans -3 to 1.
    if (flipX) pivot.x = 1 - pivot.x;
    if (flipY) pivot.y = 1 - pivot.y;
    const Vector3 a = transform().TransformPoint({-pivot.x * size.x, -pivot.y * size.y, 0});
    const Vector3 b =
        transform().TransformPoint({(1 - pivot.x) * size.x, (1 - pivot.y) * size.y, 0});
    // A negative scale can swap the corners, so min and max keep width and height from going
    // negative.
    const float minX = std::min(a.x, b.x), minY = std::min(a.y, b.y);
    return {minX, minY, std::max(a.x, b.x) - minX, std::max(a.y, b.y) - minY};
}

}  // namespace engine
