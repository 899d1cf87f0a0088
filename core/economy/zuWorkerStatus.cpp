/*
 * Turns a worker's upgrade items into display text and connects observers to item levels, matched
 * by position in the list.
 */
#include "core/economy/zuWorkerStatus.h"

#include <stdexcept>

#include "framework/runtime/Format.h"
#include "framework/runtime/NumberFormat.h"

std::string zuWorkerStatusItem::desciption() const {
    // The text shows what the levels add, without primaryValue: valuePerLevel 0.05 at level 3
    // gives 0.15, shown as 15.
    const float shown = _isPercentage ? value() * 100.0f : value();
    return CUtility::Format(_description, CUtility::FormatFloating(shown, _numberFormat, true));
}

void zuWorkerStatus::Subscribe(
    const std::vector<std::function<void(std::int16_t)>>& itemLevelObservers) {
    if (itemLevelObservers.size() > _items.size())
        throw std::invalid_argument("zuWorkerStatus : Subscribe - more observers than items");
    // A separate pass before the first subscription, so a bad entry leaves nothing half
    // subscribed.
    for (const auto& observer : itemLevelObservers) {
        if (!observer) throw std::invalid_argument("zuWorkerStatus : Subscribe - missing observer");
    }
    for (std::size_t i = 0; i < itemLevelObservers.size(); ++i)
        _subscriptions.Add(_items[i].level.Subscribe(
            [observer = itemLevelObservers[i]](std::int16_t level) { observer(level); }));
}
