#pragma once
// The base of short-lived displays over the shop floor: its own layout rectangle and the
// group opacity that fades the whole item.

#include <string_view>

#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace engine {
class RectTransform;
}
namespace engine::ui {
class CanvasGroup;
}

class zuUiDisplayItem : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "zuUiDisplayItem";
    std::string_view fullTypeName() const override { return kTypeName; }

    // Layout values. Without a rectangle, the item's object's own is taken at creation.
    engine::RectTransform* _rectTransform = nullptr;
    engine::Ref<engine::ui::CanvasGroup> _canvasGroup;

    engine::RectTransform* rectTransform() const { return _rectTransform; }
    engine::ui::CanvasGroup* canvasGroup() const { return _canvasGroup.get(); }

protected:
    void Awake() override;
};
