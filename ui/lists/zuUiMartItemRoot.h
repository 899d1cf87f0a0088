#pragma once
// The mart list: one zuUiMartItem per upgrade item of the mart, collected among the list's
// active descendants in hierarchy order (entry i shows item i), and the mart's total income
// per minute. It binds itself once, on its first frame; its subscriptions and button bindings
// last as long as the list. Every text and button state follows the economy's observable
// values: the player's gold (affordability) and each item's level.

#include <string>
#include <string_view>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/reactive/Subscription.h"

namespace engine::ui {
class Text;
}
class zuMart;
class zuPlayerStatus;
class zuUiMartItem;

class zuUiMartItemRoot : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "zuUiMartItemRoot";
    std::string_view fullTypeName() const override { return kTypeName; }

    // Layout value.
    engine::Ref<engine::ui::Text> _lbTotalIncome;
    void set_lbTotalIncome(std::string text);

    // Binds the entries; the list calls it on its first frame. A second call binds nothing.
    void Initialize();
    const std::vector<engine::Ref<zuUiMartItem>>& items() const { return _items; }

protected:
    void Start() override { Initialize(); }

private:
    void drawAffordability(std::size_t index);
    void drawLevel(std::size_t index);

    bool _initialized = false;
    engine::Ref<zuMart> _mart;
    zuPlayerStatus* _wallet = nullptr;
    std::vector<engine::Ref<zuUiMartItem>> _items;
    std::vector<engine::Subscription> _subscriptions;
};
