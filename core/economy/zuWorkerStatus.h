#pragma once
// A worker's fixed properties and its three upgrade items: quick (selling speed), rip-off
// (price factor) and crit (extra crit chance), in that order. Each item's effect is
// primaryValue + valuePerLevel × level; fractions are kept as such (0.1 = 10 %).

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/reactive/ReactiveProperty.h"
#include "platform/reactive/Subscription.h"

struct zuWorkerProperty {
    // The save name, part of the worker's save keys; never shown (the display name is a text
    // key of its own).
    std::string name;
    std::string nameKey;
    float sellInterval = 3;  // seconds between two sales with no quick level and no gold jar
};

struct zuWorkerStatusItem {
    std::string name;
    float primaryValue = 0;
    float valuePerLevel = 0;
    std::int32_t primaryCost = 0;
    std::int32_t costPerLevel = 0;
    std::int16_t maxLevel = 1;
    engine::ReactiveProperty<std::int16_t> level{0};
    bool _isPercentage = true;
    std::string _numberFormat = "#,##0";
    std::string _description;  // composite format, {0} = the formatted value

    // The effect at the current level.
    float effect() const {
        return primaryValue + valuePerLevel * static_cast<float>(level.value());
    }
    // What the levels bought add: valuePerLevel × level.
    float value() const { return valuePerLevel * static_cast<float>(level.value()); }
    // `_description` with value (× 100 when a percentage) written in `_numberFormat`.
    std::string desciption() const;
};

class zuWorkerStatus {
public:
    enum Item : int { kQuick = 0, kRipOff = 1, kCrit = 2 };

    // Set up once (editor values); a deque, so the observable levels never move.
    std::deque<zuWorkerStatusItem> _items;

    // Effects of items 0, 1 and 2; 0 for an item that is missing.
    float quick() const { return effectOf(kQuick); }
    float ripOff() const { return effectOf(kRipOff); }
    float crit() const { return effectOf(kCrit); }

    // Subscribes observer i to item i's level. Every entry must be set and the list may not be
    // longer than the items (std::invalid_argument otherwise, and nothing is subscribed). The
    // subscriptions last as long as this status.
    void Subscribe(const std::vector<std::function<void(std::int16_t)>>& itemLevelObservers);

private:
    float effectOf(int index) const {
        return index < static_cast<int>(_items.size())
                   ? _items[static_cast<std::size_t>(index)].effect()
                   : 0.0f;
    }

    engine::CompositeDisposable _subscriptions;
};
