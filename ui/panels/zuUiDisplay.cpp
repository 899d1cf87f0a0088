#include "ui/panels/zuUiDisplay.h"

#include <algorithm>

#include "platform/object/GameObject.h"
#include "platform/pool/Pools.h"
#include "platform/resources/ObjectTemplate.h"

zuUiTextDisplay* zuUiDisplay::DisplayText(std::string_view text, int order,
                                          engine::Vector3 worldPosition,
                                          AnimationType animationType) {
    if (!_pnSellPriceTemplate) return nullptr;
    engine::GameObject* instance =
        engine::Pools::Spawn(_pnSellPriceTemplate, engine::Vector3{}, engine::Quaternion{});
    if (!instance) return nullptr;
    zuUiTextDisplay* display = instance->GetComponent<zuUiTextDisplay>();
    engine::GameObject* layer = nullptr;
    if (!_pnTextRoots.empty()) {
        const int last = static_cast<int>(_pnTextRoots.size()) - 1;
        layer = _pnTextRoots[static_cast<std::size_t>(std::clamp(order, 0, last))].get();
    }
    // An empty layer list is a fault of the layout; the text goes back rather than floating
    // somewhere outside the canvas.
    if (!display || !layer) {
        engine::Pools::Despawn(instance);
        return nullptr;
    }
    instance->SetParent(layer, true);
    if (engine::RectTransform* rect = instance->rectTransform()) {
        rect->setPivot({0.5f, 0});
        rect->setAnchorMin({0.5f, 0});
        rect->setAnchorMax({0.5f, 0});
    }
    instance->transform().setLocalRotation(engine::Quaternion{});
    instance->transform().setLocalScale(engine::Vector3::one());
    instance->transform().setPosition(worldPosition);
    display->set_value(std::string(text));

    engine::Ref<engine::GameObject> pooled(instance);
    display->Animate(animationType, [pooled] {
        if (engine::GameObject* back = pooled.get()) engine::Pools::Despawn(back);
    });
    return display;
}
