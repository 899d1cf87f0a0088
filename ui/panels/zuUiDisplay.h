#pragma once
// The floating-text service of the game screen: places a pooled text in one of its layers at
// a world position and animates it; the text goes back to the pool when it has faded out.
//
//   zuUiDisplay::Instance()->DisplayText("+1,200", 0, worldPosition, AnimationType::Riseup);
//
// Placed in the game scene by its layout (template and layers); an instance made on demand
// without them shows nothing and answers nullptr.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/runtime/CSingleton.h"
#include "platform/math/Vector.h"
#include "platform/object/Object.h"
#include "ui/panels/zuUiTextDisplay.h"

namespace engine {
class GameObject;
class ObjectTemplate;
}  // namespace engine

class zuUiDisplay : public CUtility::CSingleton<zuUiDisplay> {
public:
    static constexpr std::string_view kTypeName = "zuUiDisplay";

    // Layout values: what the pool hands out (a layout rectangle carrying a zuUiTextDisplay)
    // and the layers a text can be placed in, by order.
    std::shared_ptr<const engine::ObjectTemplate> _pnSellPriceTemplate;
    std::vector<engine::Ref<engine::GameObject>> _pnTextRoots;

    // The text shown, or nullptr when the pool gives none, the instance has no text display
    // or there is no layer. order is clamped to the layers.
    zuUiTextDisplay* DisplayText(std::string_view text, int order, engine::Vector3 worldPosition,
                                 AnimationType animationType);

protected:
    void init() override {}
};
