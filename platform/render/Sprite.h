#pragma once
// A picture cut from a texture: the pixel rectangle it uses, its pivot and how many pixels
// make one world unit. Shared by sprite renderers and images; headless code may make sprites
// without a texture (only their size matters there).

#include <memory>
#include <string>

#include "platform/math/Vector.h"

namespace engine {

class Texture;

class Sprite {
public:
    static constexpr float kDefaultPixelsPerUnit = 100;

    // pivot: a fraction of the rectangle (0.5, 0.5 = centre). border: the nine-slice insets in
    // pixels (left, bottom, right, top as x, y, width, height).
    static std::shared_ptr<Sprite> Create(std::string name, std::shared_ptr<Texture> texture,
                                          Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = kDefaultPixelsPerUnit,
                                          Rect border = {}) {
        auto sprite = std::make_shared<Sprite>();
        sprite->_name = std::move(name);
        sprite->_texture = std::move(texture);
        sprite->_rect = rect;
        sprite->_pivot = pivot;
        sprite->_pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : kDefaultPixelsPerUnit;
        sprite->_border = border;
        return sprite;
    }

    const std::string& name() const { return _name; }
    const std::shared_ptr<Texture>& texture() const { return _texture; }
    Rect rect() const { return _rect; }
    Vector2 pivot() const { return _pivot; }
    float pixelsPerUnit() const { return _pixelsPerUnit; }
    Rect border() const { return _border; }
    // Size in world units.
    Vector2 size() const { return Vector2{_rect.width, _rect.height} / _pixelsPerUnit; }

private:
    std::string _name;
    std::shared_ptr<Texture> _texture;
    Rect _rect;
    Vector2 _pivot{0.5f, 0.5f};
    float _pixelsPerUnit = kDefaultPixelsPerUnit;
    Rect _border;
};

}  // namespace engine
