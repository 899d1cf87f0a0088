#pragma once
// A picture on a canvas, as state: its sprite and tint, how it fills its rectangle, and for a
// filled image how much of it shows (a timer bar, a radial cooldown). As a layout element its
// preferred size is the sprite's pixel size.

#include <memory>

#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/layout/LayoutInterfaces.h"

namespace engine::ui {

class Image : public Graphic, public ILayoutElement {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    std::string_view fullTypeName() const override { return "engine.ui.Image"; }

    const std::shared_ptr<Sprite>& sprite() const { return _sprite; }
    void set_sprite(std::shared_ptr<Sprite> sprite);

    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;  // the edge or corner the fill starts from
    bool fillClockwise = true;
    bool preserveAspect = false;
    // Share shown by a filled image, 0 to 1.
    float fillAmount() const { return _fillAmount; }
    void set_fillAmount(float amount) { _fillAmount = amount < 0 ? 0 : (amount > 1 ? 1 : amount); }

    // Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();

    float minWidth() const override { return 0; }
    float preferredWidth() const override;
    float minHeight() const override { return 0; }
    float preferredHeight() const override;

private:
    std::shared_ptr<Sprite> _sprite;
    float _fillAmount = 1;
};

}  // namespace engine::ui
