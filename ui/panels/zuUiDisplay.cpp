#include "ui/panels/zuUiDisplay.h"

#include <algorithm>

#include "platform/object/GameObject.h"
#include "platform/pool/Pools.h"
#include "platform/resources/ObjectTemplate.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

// A text shown at a worker by the canvas's side would spill over its edge (a critical one
// pops to 2.2 times its size, and further while its elastic ease overshoots): its centre moves
// in just far enough for the whole text, at the largest size its animation shows, to stay
// inside its layer. A text wider than the layer is centred.
void KeepInside(engine::RectTransform& rect, const engine::GameObject& layer,
                const zuUiTextDisplay& display, AnimationType animationType) {
    const engine::RectTransform* layerRect = layer.rectTransform();
    const engine::ui::Text* label = display._lbValue.get();
    // A layer without a size has no edges to keep to.
    if (!layerRect || !label || layerRect->rect().width <= 0) return;
    const float scale = zuUiTextDisplay::LargestScale(animationType);
    float width = label->preferredWidth();
    if (const engine::ui::Image* burst = display._imgBurst.get();
        burst && animationType == AnimationType::Scale)
        width = std::max(width, burst->rectTransform().rect().width);
    const float half = width * scale / 2;
    const float room = layerRect->rect().width / 2 - half;  // anchored at the layer's middle
    engine::Vector2 at = rect.anchoredPosition();
    at.x = room > 0 ? std::clamp(at.x, -room, room) : 0;
    rect.setAnchoredPosition(at);
}

}  // namespace

zuUiTextDisplay* zuUiDisplay::DisplayText(std::string_view text, int order,
                                          engine::Vector3 worldPosition,
                                          AnimationType animationType) {
    if (!_pnSellPriceTemplate) return nullptr;
    // The layer first: an empty list is a fault of the layout, and the text would float
    // somewhere outside the canvas.
    if (_pnTextRoots.empty()) return nullptr;
    const int last = static_cast<int>(_pnTextRoots.size()) - 1;
    engine::GameObject* layer =
        _pnTextRoots[static_cast<std::size_t>(std::clamp(order, 0, last))].get();
    if (!layer) return nullptr;
    // Taken straight into its layer, at the origin with no rotation: the same placement as
    // taking it at the scene's root and moving it in with its world placement kept, without
    // the second move.
    engine::GameObject* instance =
        engine::Pools::Spawn(_pnSellPriceTemplate, engine::Vector3{}, engine::Quaternion{}, layer);
    if (!instance) return nullptr;
    zuUiTextDisplay* display = instance->GetComponent<zuUiTextDisplay>();
    if (!display) {
        engine::Pools::Despawn(instance);
        return nullptr;
    }
    if (engine::RectTransform* rect = instance->rectTransform()) {
        rect->setPivot({0.5f, 0});
        rect->setAnchorMin({0.5f, 0});
        rect->setAnchorMax({0.5f, 0});
    }
    instance->transform().setLocalRotation(engine::Quaternion{});
    instance->transform().setLocalScale(engine::Vector3::one());
    instance->transform().setPosition(worldPosition);
    display->set_value(std::string(text));
    if (engine::RectTransform* rect = instance->rectTransform())
        KeepInside(*rect, *layer, *display, animationType);

    engine::Ref<engine::GameObject> pooled(instance);
    display->Animate(animationType, [pooled] {
        if (engine::GameObject* back = pooled.get()) engine::Pools::Despawn(back);
    });
    return display;
}
