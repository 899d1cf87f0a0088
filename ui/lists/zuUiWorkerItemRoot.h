#pragma once
// The worker list: one zuUiWorkerItem per worker of the mart, collected among the list's active
// descendants in hierarchy order (entry i shows worker i, row r its item r). It binds itself
// once, on its first frame, after setting the mart's hire cost for the workers hired now (a
// saved hire cost may be stale). Texts and button states follow the player's gold, each
// worker's hired flag and item levels, the mart's hire cost, and the mart items that change a
// worker's income: items 0, 1 and 3 redraw rows 0, 1 and 2 of every entry; 2 and 4 none.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/reactive/Subscription.h"

class zuMart;
class zuPlayerStatus;
class zuUiWorkerItem;
class zuWorker;

class zuUiWorkerItemRoot : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "zuUiWorkerItemRoot";
    std::string_view fullTypeName() const override { return kTypeName; }

    // Which row of every worker entry a mart item's level redraws (-1: none), by mart item.
    static constexpr int kMartItemToWorkerRow[] = {0, 1, -1, 2, -1};

    // Binds the entries; the list calls it on its first frame. A second call binds nothing.
    void Initialize();
    const std::vector<engine::Ref<zuUiWorkerItem>>& items() const { return _items; }

protected:
    void Start() override { Initialize(); }

private:
    struct Binding {
        engine::Ref<zuUiWorkerItem> entry;
        engine::Ref<zuWorker> worker;
    };
    void hire(std::size_t index);
    void drawAffordability(std::size_t index);
    void drawHired(std::size_t index);
    void drawHireCost(std::size_t index);
    void drawRow(std::size_t index, std::size_t row);
    void drawSellPrice(std::size_t index);

    bool _initialized = false;
    engine::Ref<zuMart> _mart;
    zuPlayerStatus* _wallet = nullptr;
    std::vector<engine::Ref<zuUiWorkerItem>> _items;
    std::vector<Binding> _bindings;
    std::vector<engine::Subscription> _subscriptions;
};
