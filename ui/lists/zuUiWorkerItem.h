#pragma once
// One entry of the worker list: a worker of the mart, bound by position. Until the worker is
// hired its hire panel shows the hire cost; once hired the entry shows the worker's income per
// minute and one row per upgrade item (zuUiWorkerStatusItem, in the worker's item order).
// The list (zuUiWorkerItemRoot) binds and redraws it.

#include <string_view>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

// One upgrade row of a worker entry (a plain record inside the entry).
struct zuUiWorkerStatusItem {
    engine::Ref<engine::ui::Text> _lbLevel;
    engine::Ref<engine::ui::Text> _lbDescription;
    engine::Ref<engine::ui::Text> _lbUpgrade;
    engine::Ref<engine::ui::Button> _btnUpgrade;

    engine::ui::Text* lbLevel() const { return _lbLevel.get(); }
    engine::ui::Text* lbDescription() const { return _lbDescription.get(); }
    engine::ui::Text* lbUpgrade() const { return _lbUpgrade.get(); }
    engine::ui::Button* btnUpgrade() const { return _btnUpgrade.get(); }
};

class zuUiWorkerItem : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "zuUiWorkerItem";
    std::string_view fullTypeName() const override { return kTypeName; }

    // Layout values.
    engine::Ref<engine::ui::Text> _lbName;
    engine::Ref<engine::GameObject> _pnHire;
    engine::Ref<engine::ui::Text> _lbHireCost;
    engine::Ref<engine::ui::Button> _btnHire;
    engine::Ref<engine::GameObject> _pnStatus;
    engine::Ref<engine::GameObject> _pnSellPrice;
    engine::Ref<engine::ui::Text> _lbSellPrice;
    std::vector<zuUiWorkerStatusItem> _statusItems;

    engine::ui::Text* lbName() const { return _lbName.get(); }
    engine::GameObject* pnHire() const { return _pnHire.get(); }
    engine::ui::Text* lbHireCost() const { return _lbHireCost.get(); }
    engine::ui::Button* btnHire() const { return _btnHire.get(); }
    engine::GameObject* pnStatus() const { return _pnStatus.get(); }
    engine::GameObject* pnSellPrice() const { return _pnSellPrice.get(); }
    engine::ui::Text* lbSellPrice() const { return _lbSellPrice.get(); }
    const std::vector<zuUiWorkerStatusItem>& statusItems() const { return _statusItems; }
};
