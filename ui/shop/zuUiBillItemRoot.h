#pragma once
// The shop list: normal products and promotions, each entry filled once, on the list's first
// frame, from the store's product (description and price as the store writes them). From the
// jars each normal pack's description names it finds the highest per-jar price, and shows
// beside every normal pack what it would cost at that rate when that differs from its price.
// Promotions show their stored sold-out state and become sold out when their purchase event
// runs.

#include <string>
#include <string_view>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace engine::ui {
class Text;
}
class zuUiBillItem;

class zuUiBillItemRoot : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "zuUiBillItemRoot";
    std::string_view fullTypeName() const override { return kTypeName; }

    // Layout values.
    engine::Ref<engine::ui::Text> _promotionDescription;
    engine::Ref<engine::ui::Text> _normalDescription;
    std::vector<engine::Ref<zuUiBillItem>> _promotionProducts;
    std::vector<engine::Ref<zuUiBillItem>> _normalProducts;

    std::string promotionDescription() const;
    void set_promotionDescription(std::string text);
    std::string normalDescription() const;
    void set_normalDescription(std::string text);

    // Fills the entries; the list calls it on its first frame.
    void Initialize();
    // The highest per-jar price of the normal packs found by Initialize.
    float maxUnitPrice() const { return _maxUnitPrice; }

protected:
    void Start() override { Initialize(); }

private:
    bool _initialized = false;
    float _maxUnitPrice = 0;
};
