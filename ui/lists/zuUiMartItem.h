#pragma once
// One entry of the mart list: an upgrade item of the mart, bound by position. While the item is
// not bought (level 0) its buy panel shows the level-0 price; from the first level on its status
// panel shows the level, the effect and the cost of the next level ("MAX" at the top).
// The list (zuUiMartItemRoot) binds and redraws it; the entry has no behaviour of its own.

#include <string_view>

#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

class zuUiMartItem : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "zuUiMartItem";
    std::string_view fullTypeName() const override { return kTypeName; }

    // Layout values.
    engine::Ref<engine::ui::Text> _lbName;
    engine::Ref<engine::ui::Text> _lbSummary;
    engine::Ref<engine::ui::Text> _lbPrice;
    engine::Ref<engine::ui::Button> _btnBuy;
    engine::Ref<engine::ui::Text> _lbLevel;
    engine::Ref<engine::ui::Text> _lbDescription;
    engine::Ref<engine::ui::Text> _lbUpgrade;
    engine::Ref<engine::ui::Button> _btnUpgrade;
    engine::Ref<engine::GameObject> _pnBuy;
    engine::Ref<engine::GameObject> _pnStatus;

    engine::ui::Text* lbName() const { return _lbName.get(); }
    engine::ui::Text* lbSummary() const { return _lbSummary.get(); }
    engine::ui::Text* lbPrice() const { return _lbPrice.get(); }
    engine::ui::Button* btnBuy() const { return _btnBuy.get(); }
    engine::ui::Text* lbLevel() const { return _lbLevel.get(); }
    engine::ui::Text* lbDescription() const { return _lbDescription.get(); }
    engine::ui::Text* lbUpgrade() const { return _lbUpgrade.get(); }
    engine::ui::Button* btnUpgrade() const { return _btnUpgrade.get(); }
    engine::GameObject* pnBuy() const { return _pnBuy.get(); }
    engine::GameObject* pnStatus() const { return _pnStatus.get(); }
};
