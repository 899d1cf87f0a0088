#pragma once
// One product of the shop list: the store's description and price of its product, the
// reference price beside it, the purchase button and, for promotions, the sold-out panel.
// Purchase() disables the button until the store has answered, whatever the answer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

class zuUiBillItem : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "zuUiBillItem";
    std::string_view fullTypeName() const override { return kTypeName; }

    // Layout values.
    std::string _productId;
    engine::Ref<engine::ui::Text> _description;
    engine::Ref<engine::ui::Text> _rawPrice;
    engine::Ref<engine::ui::Text> _finalPrice;
    engine::Ref<engine::ui::Button> _btnPurchase;
    engine::Ref<engine::GameObject> _pnSoldOut;
    // Set by the shop list.
    std::int32_t _unitAmount = 0;

    const std::string& productId() const { return _productId; }
    void set_productId(std::string id) { _productId = std::move(id); }
    // The texts of the controls; none when a control is missing (then writing does nothing).
    std::optional<std::string> description() const;
    void set_description(std::string text);
    std::optional<std::string> rawPrice() const;
    void set_rawPrice(std::string text);
    std::optional<std::string> finalPrice() const;
    void set_finalPrice(std::string text);
    // The sold-out panel exists and is shown; writing shows or hides it and enables the
    // purchase button exactly when not sold out (nothing without the panel).
    bool isSoldOut() const;
    void set_isSoldOut(bool soldOut);
    std::int32_t unitAmount() const { return _unitAmount; }
    void set_unitAmount(std::int32_t amount) { _unitAmount = amount; }

    void Purchase();
    void ShowRawPrice(bool isOn);
};
