/*
 * Binds the mart's upgrade items to the list entries found under this object and redraws them as
 * the player's gold and the item levels change. Initialize pairs entry and item by position, and
 * that one index then serves the buttons, the gold observers and the level observers. Button
 * clicks only ask the mart to buy or upgrade; the drawing is left to the observers,
 * drawAffordability for gold and drawLevel for levels.
 */
#include "ui/lists/zuUiMartItemRoot.h"

#include <algorithm>
#include <functional>

#include "core/economy/zuGame.h"
#include "core/economy/zuMart.h"
#include "core/economy/zuPlayerStatus.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/lists/zuUiAmount.h"
#include "ui/lists/zuUiMartItem.h"

void zuUiMartItemRoot::set_lbTotalIncome(std::string text) {
    if (engine::ui::Text* label = _lbTotalIncome.get()) label->set_text(std::move(text));
}

// Binds once. Without a game or a mart it returns before `_initialized` is set, so a later call
// can still bind; after that, repeated calls add no second set of listeners.
void zuUiMartItemRoot::Initialize() {
    if (_initialized) return;
    zuGame* game = zuGame::isCreated() ? zuGame::Instance() : nullptr;
    zuMart* mart = game ? game->currentMart() : nullptr;
    if (!mart) return;  // no game yet: the next first frame binds
    _initialized = true;
    _mart = mart;
    _wallet = &game->player()->status();

    _subscriptions.push_back(mart->totalIncomeReactive().Subscribe([this](const BigInteger& v) {
        set_lbTotalIncome(zuUiAmount::EvaluateFromUnit(v, 3) + std::string(zuUiAmount::kPerMinute));
    }));

    std::vector<zuUiMartItem*> entries;
    gameObject().GetComponentsInChildren(entries);
    // The shorter side decides: 8 entries and 10 items bind indices 0 to 7, and the last two items
    // get no entry.
    const std::size_t count = std::min(entries.size(), mart->status()._items.size());
    std::vector<std::function<void(std::int16_t)>> levelObservers;
    for (std::size_t i = 0; i < count; ++i) {
        zuUiMartItem& entry = *entries[i];
        // Stored before the subscriptions below, because both draw methods look the entry up as
        // `_items[i]`.
        _items.emplace_back(&entry);
        for (engine::Subscription& s :
             _wallet->Subscribe([this, i](const BigInteger&) { drawAffordability(i); }))
            _subscriptions.push_back(std::move(s));
        const zuMartStatusItem& item = mart->status()._items[i];
        if (auto* l = entry.lbName()) l->set_text(zuUiAmount::Text(item.name));
        if (auto* l = entry.lbSummary()) l->set_text(zuUiAmount::Text(item.summary));
        // Level 0 is passed explicitly, so this stays the first purchase's price whatever level
        // the save holds.
        if (auto* l = entry.lbPrice())
            l->set_text(zuUiAmount::Evaluate(mart->GetUpgradeCost(static_cast<int>(i), 0), 6, 1));
        const engine::Ref<zuMart> shop(mart);
        const int index = static_cast<int>(i);
        if (auto* b = entry.btnBuy())
            b->onClick.AddListener(this, [shop, index] {
                if (shop) shop->TryBuy(index);
            });
        if (auto* b = entry.btnUpgrade())
            b->onClick.AddListener(this, [shop, index] {
                if (shop) shop->TryUpgrade(index);
            });
        levelObservers.emplace_back([this, i](std::int16_t) { drawLevel(i); });
    }
    // An observer's place in the vector is its item's index, as the loop adds exactly one per
    // pass.
    for (engine::Subscription& s : mart->status().Subscribe(nullptr, levelObservers))
        _subscriptions.push_back(std::move(s));
}

void zuUiMartItemRoot::drawAffordability(std::size_t index) {
    zuMart* mart = _mart.get();
    zuUiMartItem* entry = _items[index].get();
    if (!mart || !entry || !_wallet) return;
    const zuMartStatusItem& item = mart->status()._items[index];
    const BigInteger cost = mart->GetUpgradeCost(static_cast<int>(index), -1);
    const bool affordable = _wallet->gold.CompareTo(cost) >= 0;
    if (item.isActivated()) {
        // Gold equal to the cost is enough. At level 5 of 5 the button stays off however much gold
        // there is.
        if (auto* b = entry->btnUpgrade())
            b->set_interactable(item.level.value() < item.maxLevel && affordable);
        if (auto* p = entry->pnBuy()) p->SetActive(false);
        if (auto* p = entry->pnStatus()) p->SetActive(true);
    } else if (auto* b = entry->btnBuy()) {
        b->set_interactable(affordable);
    }
}

void zuUiMartItemRoot::drawLevel(std::size_t index) {
    zuMart* mart = _mart.get();
    zuUiMartItem* entry = _items[index].get();
    if (!mart || !entry) return;
    const zuMartStatusItem& item = mart->status()._items[index];
    if (auto* p = entry->pnBuy()) p->SetActive(!item.isActivated());
    if (auto* p = entry->pnStatus()) p->SetActive(item.isActivated());
    if (auto* l = entry->lbLevel()) l->set_text(zuUiAmount::Level(item.level.value()));
    if (auto* l = entry->lbDescription()) l->set_text(zuUiAmount::Description(item));
    if (auto* l = entry->lbUpgrade())
        l->set_text(zuUiAmount::Evaluate(mart->GetUpgradeCost(static_cast<int>(index), -1), 6, 1));
    // Must follow the cost text above, which it replaces at the top level.
    if (item.level.value() >= item.maxLevel) {
        if (auto* b = entry->btnUpgrade()) b->set_interactable(false);
        if (auto* l = entry->lbUpgrade()) l->set_text(std::string(zuUiAmount::kMax));
    }
    // The worker list's rows recompute it too, but only once that list has been opened.
    mart->RefreshTotalIncomePerMinute();
}
