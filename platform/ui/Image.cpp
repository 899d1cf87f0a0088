/*
 * Sprite and size changes of a picture that bear on layout: each marks the layout dirty, while
 * setting the same sprite again does nothing.
 */
#include "platform/ui/Image.h"

#include "platform/object/Transform.h"

namespace engine::ui {

void Image::set_sprite(std::shared_ptr<Sprite> sprite) {
    if (sprite == _sprite) return;
    _sprite = std::move(sprite);
    SetLayoutDirty();
}

float Image::preferredWidth() const {
    return _sprite ? _sprite->rect().width : 0;
}
float Image::preferredHeight() const {
    return _sprite ? _sprite->rect().height : 0;
}

void Image::SetNativeSize() {
    if (!_sprite) return;
    RectTransform& rect = rectTransform();
    // With both anchors at one point, the size delta is the whole size.
    rect.setAnchorMax(rect.anchorMin());
    rect.setSizeDelta({_sprite->rect().width, _sprite->rect().height});
    SetLayoutDirty();
}

}  // namespace engine::ui
