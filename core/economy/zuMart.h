#pragma once
// The shop the player runs: fixed properties, the upgrade items, the workers, the hire price
// and the summed income per minute. Purchases take the gold of the player who owns the mart;
// they answer false and change nothing when the gold does not suffice, and do not check
// maxLevel or whether a worker is hired (the upgrade lists only offer what is allowed).
//
// An engine object so that the shop floor can hold it weakly.
// Save keys: "Mart/{name}/{i}/level" (16-bit) per item.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/bignum/BigInteger.h"
#include "core/economy/zuMartStatus.h"
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"
#include "platform/reactive/ReactiveProperty.h"
#include "platform/routine/Routine.h"

class zuPlayerStatus;
class zuSaveBatch;
class zuWorker;

struct zuMartProperty {
    std::string name;  // save name, part of the save keys
    std::string nameKey;
    float crit = 0.01f;
    float critBonus = 1.0f;
    float spawnRate = 1.0f;
    float moveDuration = 1.0f;
};

class zuMart : public engine::Object {
public:
    static constexpr std::string_view kTypeName = "zuMart";

    // `wallet` pays for purchases; it belongs to the player owning the mart and outlives it.
    explicit zuMart(zuPlayerStatus& wallet);

    void Configure(const zuMartConfig& config);
    // Points every item's activateRoot and pnObjects at the objects their data names, as
    // paths below `root`; an object that is not there is made, inactive (hidden until bought).
    void BindDecorations(engine::GameObject& root);

    zuMartProperty& property() { return _property; }
    const zuMartProperty& property() const { return _property; }
    zuMartStatus& status() { return _status; }
    const zuMartStatus& status() const { return _status; }
    // Every worker of the mart, hired or not, in a fixed order (set by the scene).
    std::vector<engine::Ref<zuWorker>>& workers() { return _workers; }
    const std::vector<engine::Ref<zuWorker>>& workers() const { return _workers; }
    // Workers whose object is active in the scene (the hired ones).
    std::int32_t workerCount() const;

    BigInteger totalIncomePerMinute() const { return _totalIncomePerMinute.value(); }
    engine::ReactiveProperty<BigInteger>& totalIncomeReactive() { return _totalIncomePerMinute; }

    // Sums the workers' incomes per minute; watchers may see the partial sums.
    void RefreshTotalIncomePerMinute();
    bool TryHire(zuWorker& worker);
    bool TryBuy(int index);      // level 0 -> 1
    bool TryUpgrade(int index);  // level + 1
    // The mart's base price plus every worker's sale price without crit.
    BigInteger GetSellPrice() const;
    // Cost of raising item `index` from `level` (the current level when negative); -1 for an
    // index that is no item.
    BigInteger GetUpgradeCost(int index, int level = -1) const;

    // The keys and values of a save, taken now, in their order.
    void CollectSave(zuSaveBatch& batch) const;
    void Save() const;
    // The values are taken when it starts, staged 0.3 s apart and committed together.
    engine::Routine SaveRoutine() const;
    // Reads every level (at most maxLevel) and reveals the objects for the levels. A store
    // failure stops reading; the objects are revealed for the levels as they stand and the
    // failure is rethrown.
    void Load();

    std::string levelKey(int index) const;

private:
    void revealObjects();

    zuPlayerStatus& _wallet;
    engine::ReactiveProperty<BigInteger> _totalIncomePerMinute{BigInteger(0)};
    zuMartProperty _property;
    zuMartStatus _status;
    std::vector<engine::Ref<zuWorker>> _workers;
};
