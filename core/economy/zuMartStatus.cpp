/*
 * Holds the upgrade items built from the data and derives from their levels the description text,
 * the number of visible objects, the sale price and the other effects. Configure must run before
 * Subscribe, since it discards the old items together with their levels and observers are attached
 * to the items present at that time.
 */
#include "core/economy/zuMartStatus.h"

#include <cmath>
#include <stdexcept>

#include "framework/runtime/Format.h"
#include "framework/runtime/NumberFormat.h"

std::string zuMartStatusItem::desciption() const {
    // Shows only what the levels add, without primaryValue: 0.05 per level at level 3 is shown as
    // 15 when it is a percentage.
    const float shown = _isPercentage ? value() * 100.0f : value();
    return CUtility::Format(_description, CUtility::FormatFloating(shown, _numberFormat, true));
}

std::int32_t zuMartStatusItem::objectCount() const {
    const auto count = static_cast<std::int32_t>(pnObjects.size());
    // Without a positive maxLevel there is nothing to divide by, so all objects count.
    if (maxLevel <= 0) return count;
    const float n = std::ceil(static_cast<float>(level.value()) * static_cast<float>(count) /
                              static_cast<float>(maxLevel));
    if (!(n > 0)) return 0;
    // Level 12 with maxLevel 10 and 5 objects gives 6, which is held at 5.
    return n >= static_cast<float>(count) ? count : static_cast<std::int32_t>(n);
}

void zuMartStatus::Configure(const zuMartConfig& config) {
    primaryHireCost = config.primaryHireCost;
    hireCostPerAmount = config.hireCostPerAmount;
    _items.clear();
    for (const zuMartItemConfig& c : config.items) {
        zuMartStatusItem& item = _items.emplace_back();
        item.name = c.nameKey;
        item.summary = c.summaryKey;
        item.primaryValue = c.primaryValue;
        item.valuePerLevel = c.valuePerLevel;
        item.primaryCost = c.primaryCost;
        item.costPerLevel = c.costPerLevel;
        item.maxLevel = c.maxLevel;
        item.activateType = c.activateType;
        item._isPercentage = c.isPercentage;
        item._numberFormat = c.numberFormat;
        item._description = c.descriptionKey;
        item.activateRootName = c.activateRoot;
        item.pnObjectNames = c.pnObjects;
        item.pnObjects.resize(c.pnObjects.size());  // bound by the scene
    }
}

BigInteger zuMartStatus::sellPrice() const {
    if (_items.empty()) return BigInteger(0);
    const zuMartStatusItem& item = _items[kSellPrice];
    // Scaling by 1000 keeps three decimals of the float, so the level is multiplied in exact
    // integers. With 1.5 per level, level 3 and a primary value of 10, this is 1500 × 3 / 1000 =
    // 4, plus 10, so 14.
    const float perLevel = std::nearbyint(item.valuePerLevel * 1000.0f);
    const float primary = std::nearbyint(item.primaryValue);
    // Whole-valued floats; a non-finite one (broken data) adds nothing.
    const BigInteger a = std::isfinite(perLevel) ? BigInteger(static_cast<double>(perLevel)) : 0;
    const BigInteger b = std::isfinite(primary) ? BigInteger(static_cast<double>(primary)) : 0;
    return a * BigInteger(item.level.value()) / BigInteger(1000) + b;
}

float zuMartStatus::effectOf(int index) const {
    // Only the upper end is tested, as the callers pass Item constants, which are not negative.
    return index < static_cast<int>(_items.size()) ? _items[index].effect() : 0.0f;
}

std::vector<engine::Subscription> zuMartStatus::Subscribe(
    std::function<void(const std::string&)> hireCostObserver,
    const std::vector<std::function<void(std::int16_t)>>& itemLevelObservers) {
    // Checked before the first subscription, so a throw leaves no observer attached.
    if (itemLevelObservers.size() > _items.size())
        throw std::invalid_argument("zuMartStatus : Subscribe - more observers than items");
    std::vector<engine::Subscription> subscriptions;
    if (hireCostObserver)
        subscriptions.push_back(hireCost.reactiveValue().Subscribe(hireCostObserver));
    for (std::size_t i = 0; i < itemLevelObservers.size(); ++i) {
        if (!itemLevelObservers[i]) continue;
        // The observer is copied into the lambda because the subscription may outlive the caller's
        // vector.
        subscriptions.push_back(_items[i].level.Subscribe(
            [observer = itemLevelObservers[i]](const std::int16_t& level) { observer(level); }));
    }
    return subscriptions;
}
