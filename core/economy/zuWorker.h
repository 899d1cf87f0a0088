#pragma once
// A seller at a counter. Once hired (its object active) it runs a selling loop: every
// cooldown (sell interval over the quick bonus and the gold jar) it sells to the head
// customer of its queue when that customer has arrived, adds the price to the player's gold,
// plays the sale, shows the price above itself and sends the customer out.
//
// Save keys: "Worker/{name}/{i}/level" (16-bit) per item and "Worker/{name}/isHired" (bool).

#include <cstdint>
#include <string>
#include <string_view>

#include "core/bignum/BigInteger.h"
#include "core/economy/zuWorkerStatus.h"
#include "core/floor/zuActor.h"
#include "platform/object/Object.h"
#include "platform/reactive/ReactiveProperty.h"
#include "platform/routine/Routine.h"

class zuCustomer;
class zuCustomerQueue;
class zuSaveBatch;
struct zuWorkerConfig;

class zuWorker : public zuActor {
public:
    std::string_view fullTypeName() const override { return "zuWorker"; }

    // Editor values.
    zuWorkerProperty _property;
    zuWorkerStatus _status;
    engine::Ref<zuCustomerQueue> _manageQueue;

    // Sets the property and the three items from the game's data.
    void Configure(const zuWorkerConfig& config);

    const zuWorkerProperty& property() const { return _property; }
    zuWorkerStatus& status() { return _status; }
    const zuWorkerStatus& status() const { return _status; }
    zuCustomerQueue* manageQueue() const { return _manageQueue.get(); }
    engine::ReactiveProperty<bool>& isHiredReactive() { return _isHired; }
    bool isHired() const { return _isHired.value(); }
    // Also activates or deactivates the worker's object to match.
    void set_isHired(bool hired);

    void StartAutoSell();
    void StopAutoSell();
    bool isAutoSelling() const { return static_cast<bool>(_autoSelling); }

    // Sells once to the head of the queue; the customer served (who must then be sent out),
    // or nullptr when there is no queue or its head has not arrived.
    zuCustomer* Sell();
    // Raises item `index` by one level when the gold pays for it. maxLevel is not checked
    // here: the worker list offers the purchase only below it.
    bool TryUpgrade(int index);
    // One sale's price; isCrit tells whether it came out critical.
    BigInteger GetSellPrice(bool includeCrit, bool& isCrit) const;
    // The upgrade cost of item `index` at its level; -1 for an index that is no item.
    BigInteger GetUpgradeCost(int index) const;

    // The keys and values of a save, taken now, in their order.
    void CollectSave(zuSaveBatch& batch) const;
    // Writes every key at once, in one transaction.
    void Save() const;
    // The same keys, taken when it starts, staged 0.3 s of real time apart and committed
    // together at the end.
    engine::Routine SaveRoutine() const;
    // Reads the keys. A stored level above maxLevel (lowered since) is cut to it and the
    // levels above are refunded without counting as income. The hired flag is read even when
    // a level could not be; that failure is then rethrown.
    void Load();

    std::string levelKey(int index) const;
    std::string hiredKey() const;

protected:
    void Start() override;
    void OnEnable() override;

private:
    engine::Routine autoSell();

    engine::ReactiveProperty<bool> _isHired{false};
    engine::Coroutine _autoSelling;
    bool _startedOnce = false;
};
