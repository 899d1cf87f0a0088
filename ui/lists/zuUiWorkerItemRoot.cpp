/*
 * Ties the list's entries to the mart's workers by position and keeps their texts, buttons and
 * panels current. Initialize stores the pairs in _bindings and registers callbacks that carry just
 * an index (and a row); the draw methods look the pair up again by that index and return early
 * when something they need is gone. Clicks go to the mart or the worker, and most redraws then
 * come back through the subscriptions on the wallet, the worker and the mart, not from the click
 * itself.
 */
#include "ui/lists/zuUiWorkerItemRoot.h"

#include <algorithm>
#include <functional>
#include <string>

#include "core/economy/GlobalUtility.h"
#include "core/economy/zuGame.h"
#include "core/economy/zuMart.h"
#include "core/economy/zuPlayerStatus.h"
#include "core/economy/zuWorker.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/lists/zuUiAmount.h"
#include "ui/lists/zuUiWorkerItem.h"

namespace {

// Works the cost out afresh from the number of workers, without reading the stored hireCost.
// Initialize writes the result into the mart's status, while drawAffordability compares the
// player's gold with it directly.
BigInteger currentHireCost(const zuMart& mart) {
    return GlobalUtility::GetHireCost(mart.status().primaryHireCost,
                                      mart.status().hireCostPerAmount, mart.workerCount());
}

}  // namespace

// The flag is set after the mart is found, so a call that comes too early changes nothing and a
// later one can still bind. Once it is set, a repeat call returns at once, which keeps listeners
// and subscriptions from being added twice.
void zuUiWorkerItemRoot::Initialize() {
    if (_initialized) return;
    zuGame* game = zuGame::isCreated() ? zuGame::Instance() : nullptr;
    zuMart* mart = game ? game->currentMart() : nullptr;
    if (!mart) return;  // no game yet: the next first frame binds
    _initialized = true;
    _mart = mart;
    _wallet = &game->player()->status();
    // Written before any entry subscribes below, so this write runs none of the list's own
    // callbacks and drawHireCost later reads the recomputed value.
    mart->status().hireCost.setValue(currentHireCost(*mart));

    std::vector<zuUiWorkerItem*> entries;
    gameObject().GetComponentsInChildren(entries);
    // The shorter side decides: with 5 entries and 3 workers, entries 0 to 2 are bound and the
    // other two are left as they are.
    const std::size_t count = std::min(entries.size(), mart->workers().size());
    const engine::Ref<zuUiWorkerItemRoot> self(this);
    for (std::size_t i = 0; i < count; ++i) {
        zuUiWorkerItem& entry = *entries[i];
        zuWorker* worker = mart->workers()[i].get();
        _items.emplace_back(&entry);
        // Stored before the callbacks are registered, because they index _bindings. A null worker
        // still takes its place, so that later indexes keep matching their entries.
        _bindings.push_back({engine::Ref<zuUiWorkerItem>(&entry), engine::Ref<zuWorker>(worker)});
        if (!worker) continue;

        if (auto* b = entry.btnHire()) b->onClick.AddListener(this, [this, i] { hire(i); });
        // The callback captures this directly, so its subscriptions go into the list's own
        // _subscriptions instead of being left with the wallet.
        for (engine::Subscription& s :
             _wallet->Subscribe([this, i](const BigInteger&) { drawAffordability(i); }))
            _subscriptions.push_back(std::move(s));
        if (auto* l = entry.lbName()) l->set_text(zuUiAmount::Text(worker->property().nameKey));
        _subscriptions.push_back(
            worker->isHiredReactive().Subscribe([this, i](bool) { drawHired(i); }));
        // Observes the hire cost and passes no item observers; those are registered further down.
        // The string handed over is ignored, since drawHireCost formats the stored cost itself.
        for (engine::Subscription& s :
             mart->status().Subscribe([this, i](const std::string&) { drawHireCost(i); }, {}))
            _subscriptions.push_back(std::move(s));

        // The worker's status keeps its observers for its own life, so they hold the list
        // weakly.
        std::vector<std::function<void(std::int16_t)>> rowObservers;
        // Rows beyond either the entry's controls or the worker's items get no observer, so
        // drawRow is handed indexes valid for both.
        const std::size_t rows =
            std::min(entry._statusItems.size(), worker->status()._items.size());
        for (std::size_t r = 0; r < rows; ++r) {
            const engine::Ref<zuWorker> seller(worker);
            const int item = static_cast<int>(r);
            if (auto* b = entry._statusItems[r].btnUpgrade())
                b->onClick.AddListener(this, [seller, item] {
                    if (seller) seller->TryUpgrade(item);
                });
            // Added for each row, with or without a button, so position r stays row r; the mart
            // table below picks observers by that position.
            rowObservers.emplace_back([self, i, r](std::int16_t) {
                if (self) self->drawRow(i, r);
            });
        }
        worker->status().Subscribe(rowObservers);

        // Translates mart items into row observers. With three rows the result is row 0, row 1,
        // null, row 2, null; with two rows mart item 3 becomes null as well, because its row 2
        // does not exist.
        std::vector<std::function<void(std::int16_t)>> martObservers;
        for (int row : kMartItemToWorkerRow)
            martObservers.push_back(row >= 0 && static_cast<std::size_t>(row) < rowObservers.size()
                                        ? rowObservers[static_cast<std::size_t>(row)]
                                        : nullptr);
        // Cuts the list to the mart's item count and never lengthens it: a mart with 4 items drops
        // the fifth slot, one with 8 keeps the five of the table.
        martObservers.resize(std::min(martObservers.size(), mart->status()._items.size()));
        for (engine::Subscription& s : mart->status().Subscribe(nullptr, martObservers))
            _subscriptions.push_back(std::move(s));
    }
}

// The price is redrawn here because drawHired switches the panels but does not write the sell
// price.
void zuUiWorkerItemRoot::hire(std::size_t index) {
    zuMart* mart = _mart.get();
    zuWorker* worker = _bindings[index].worker.get();
    if (!mart || !worker) return;
    mart->TryHire(*worker);
    drawSellPrice(index);  // whatever the answer
}

// Runs on a change of gold. Gold equal to the cost is enough: 100 against 100 compares as 0 and
// enables the button. An upgrade also needs a level below the maximum, so at level 10 of 10 its
// button stays off whatever the gold.
void zuUiWorkerItemRoot::drawAffordability(std::size_t index) {
    zuMart* mart = _mart.get();
    zuUiWorkerItem* entry = _bindings[index].entry.get();
    zuWorker* worker = _bindings[index].worker.get();
    if (!mart || !entry || !worker || !_wallet) return;
    if (auto* b = entry->btnHire())
        b->set_interactable(_wallet->gold.CompareTo(currentHireCost(*mart)) >= 0);
    const auto& items = worker->status()._items;
    for (std::size_t r = 0; r < entry->_statusItems.size() && r < items.size(); ++r) {
        if (auto* b = entry->_statusItems[r].btnUpgrade())
            b->set_interactable(
                items[r].level.value() < items[r].maxLevel &&
                _wallet->gold.CompareTo(worker->GetUpgradeCost(static_cast<int>(r))) >= 0);
    }
}

// The hire panel and the other two are opposites, so a worker shows either the offer or its
// figures. The mart's total is refreshed as well, since it depends on who is hired.
void zuUiWorkerItemRoot::drawHired(std::size_t index) {
    zuUiWorkerItem* entry = _bindings[index].entry.get();
    zuWorker* worker = _bindings[index].worker.get();
    if (!entry || !worker) return;
    const bool hired = worker->isHired();
    if (auto* p = entry->pnHire()) p->SetActive(!hired);
    if (auto* p = entry->pnSellPrice()) p->SetActive(hired);
    if (auto* p = entry->pnStatus()) p->SetActive(hired);
    if (zuMart* mart = _mart.get()) mart->RefreshTotalIncomePerMinute();
}

void zuUiWorkerItemRoot::drawHireCost(std::size_t index) {
    zuMart* mart = _mart.get();
    zuUiWorkerItem* entry = _bindings[index].entry.get();
    if (!mart || !entry) return;
    if (auto* l = entry->lbHireCost())
        l->set_text(zuUiAmount::Evaluate(mart->status().hireCost, 7, 2));
}

void zuUiWorkerItemRoot::drawSellPrice(std::size_t index) {
    zuMart* mart = _mart.get();
    zuUiWorkerItem* entry = _bindings[index].entry.get();
    if (!mart || !entry) return;
    if (auto* l = entry->lbSellPrice())
        l->set_text(
            zuUiAmount::Evaluate(
                GlobalUtility::GetSellPricePerMinute(*mart, _bindings[index].worker.get()), 6, 1) +
            std::string(zuUiAmount::kPerMinute));
}

// Reached from the worker's own levels and from the mart items mapped to this row. The sell price
// belongs to the whole worker, so a change in one row rewrites it too.
void zuUiWorkerItemRoot::drawRow(std::size_t index, std::size_t row) {
    zuMart* mart = _mart.get();
    zuUiWorkerItem* entry = _bindings[index].entry.get();
    zuWorker* worker = _bindings[index].worker.get();
    if (!mart || !entry || !worker || row >= entry->_statusItems.size()) return;
    drawSellPrice(index);
    const zuWorkerStatusItem& item = worker->status()._items[row];
    const zuUiWorkerStatusItem& controls = entry->_statusItems[row];
    if (auto* l = controls.lbLevel()) l->set_text(zuUiAmount::Level(item.level.value()));
    if (auto* l = controls.lbDescription()) l->set_text(zuUiAmount::Description(item));
    if (auto* l = controls.lbUpgrade())
        l->set_text(zuUiAmount::Evaluate(worker->GetUpgradeCost(static_cast<int>(row)), 6, 1));
    // Has to follow the cost text above, which it replaces with kMax. Below the maximum the button
    // is left alone: drawAffordability is what turns it on again.
    if (item.level.value() >= item.maxLevel) {
        if (auto* b = controls.btnUpgrade()) b->set_interactable(false);
        if (auto* l = controls.lbUpgrade()) l->set_text(std::string(zuUiAmount::kMax));
    }
    mart->RefreshTotalIncomePerMinute();
}
