#pragma once
// The mart's changing state: the hire cost on display and the upgrade items with their levels.
// Items 0 to 4 drive the economy: sale price, crit bonus, spawn bonus, crit chance and the
// queues' acceleration; each item's effect is primaryValue + valuePerLevel × level.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/bignum/BigInteger.h"
#include "core/bignum/ReactiveBigInteger.h"
#include "core/data/GameData.h"
#include "platform/object/GameObject.h"
#include "platform/reactive/ReactiveProperty.h"
#include "platform/reactive/Subscription.h"

struct zuMartStatusItem {
    std::string name;     // text key of the name
    std::string summary;  // text key of the summary
    float primaryValue = 0;
    float valuePerLevel = 0;
    std::int32_t primaryCost = 0;
    std::int32_t costPerLevel = 0;
    std::int16_t maxLevel = 1;
    engine::Ref<engine::GameObject> activateRoot;
    ActivateType activateType = ActivateType::Single;
    std::vector<engine::Ref<engine::GameObject>> pnObjects;
    engine::ReactiveProperty<std::int16_t> level{0};
    bool _isPercentage = true;
    std::string _numberFormat = "#,##0";
    std::string _description;  // composite format (a text key until translated), {0} = value

    // Names of the scene objects, from the data, for the scene to bind activateRoot/pnObjects.
    std::string activateRootName;
    std::vector<std::string> pnObjectNames;

    float effect() const {
        return primaryValue + valuePerLevel * static_cast<float>(level.value());
    }
    // The part the levels add: valuePerLevel × level.
    float value() const { return valuePerLevel * static_cast<float>(level.value()); }
    std::string desciption() const;
    bool isActivated() const { return level.value() > 0; }
    // How many of pnObjects belong to the level: ceil(level × count / maxLevel), never more
    // than there are objects (a level past maxLevel must not reach beyond the list).
    std::int32_t objectCount() const;
};

class zuMartStatus {
public:
    enum Item : int {
        kSellPrice = 0,
        kCritBonus = 1,
        kSpawnBonus = 2,
        kCrit = 3,
        kAcceleration = 4
    };

    // Takes the items and hire constants from the data.
    void Configure(const zuMartConfig& config);

    ReactiveBigInteger hireCost;
    std::int32_t primaryHireCost = 1000;
    std::int32_t hireCostPerAmount = 80000;
    std::deque<zuMartStatusItem> _items;

    // Base price of one sale: round(valuePerLevel × 1000) × level / 1000 + round(primaryValue).
    BigInteger sellPrice() const;
    float critBonus() const { return effectOf(kCritBonus); }
    float spawnBonus() const { return effectOf(kSpawnBonus); }
    float crit() const { return effectOf(kCrit); }
    float acceleration() const { return effectOf(kAcceleration); }

    // hireCostObserver (may be absent) watches the hire cost's text; entry i of
    // itemLevelObservers (absent entries skipped) watches item i's level. Each is called at once.
    // The handles end the subscriptions: the watching panel keeps them for its own life.
    // Throws std::invalid_argument for more observers than items.
    [[nodiscard]] std::vector<engine::Subscription> Subscribe(
        std::function<void(const std::string&)> hireCostObserver,
        const std::vector<std::function<void(std::int16_t)>>& itemLevelObservers);

private:
    // An item the data does not have adds nothing.
    float effectOf(int index) const;
};
