/*
 * Runs a worker's sales, upgrades and saved state. The autoSell coroutine counts down a cooldown
 * and calls Sell, which prices the sale, credits the gold and hands back the customer for the loop
 * to send out. Arithmetic lives in zuWorkerPricing and access to the rest of the game in
 * zuWorkerSaleLinks. Configure must come before Load, because Load walks the configured items and
 * builds its keys from the configured name.
 */
#include "core/economy/zuWorker.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "core/data/GameData.h"
#include "core/economy/GlobalUtility.h"
#include "core/economy/zuSaveBatch.h"
#include "core/economy/zuWorkerPricing.h"
#include "core/economy/zuWorkerSaleLinks.h"
#include "core/floor/zuCustomer.h"
#include "core/floor/zuCustomerQueue.h"
#include "framework/runtime/CachedYield.h"
#include "framework/runtime/Debug.h"
#include "framework/runtime/Format.h"
#include "platform/object/GameObject.h"
#include "platform/save/PlayerPrefs.h"
#include "platform/time/Time.h"

void zuWorker::Configure(const zuWorkerConfig& config) {
    _property.name = config.name;
    _property.nameKey = config.nameKey;
    _property.sellInterval = config.sellInterval;
    // The items are rebuilt from scratch, so levels held before this call are not carried over.
    _status._items.clear();
    for (const auto& c : config.items) {
        zuWorkerStatusItem& item = _status._items.emplace_back();
        item.name = c.nameKey;
        item.primaryValue = c.primaryValue;
        item.valuePerLevel = c.valuePerLevel;
        item.primaryCost = c.primaryCost;
        item.costPerLevel = c.costPerLevel;
        item.maxLevel = c.maxLevel;
        item._isPercentage = c.isPercentage;
        item._numberFormat = c.numberFormat;
        item._description = c.descriptionKey;
    }
}

void zuWorker::set_isHired(bool hired) {
    _isHired.set(hired);
    gameObject().SetActive(hired);
}

void zuWorker::Start() {
    StartAutoSell();
}

void zuWorker::OnEnable() {
    // Deactivation stopped the loop; a worker hired again sells again.
    if (_startedOnce) StartAutoSell();
}

void zuWorker::StartAutoSell() {
    // A second loop would keep its own timer and sell from the same queue beside the first.
    if (_autoSelling) return;
    _startedOnce = true;
    _autoSelling = StartCoroutine(autoSell());
}

void zuWorker::StopAutoSell() {
    if (_autoSelling) StopCoroutine(_autoSelling);
    _autoSelling = {};
}

// The timer starts at zero, so a customer who is already waiting is served on the first pass with
// a positive frame time, without a full cooldown first.
engine::Routine zuWorker::autoSell() {
    float timer = 0;
    float accel = zuWorkerSaleLinks::accelMultiplier();
    float cooldown = zuWorkerPricing::Cooldown(_property.sellInterval, _status.quick(), accel);
    std::int16_t quickLevel = _status._items.empty() ? 0 : _status._items[0].level.value();
    for (;;) {
        co_yield CUtility::CachedYield::WaitForEndOfFrame();
        const float dt = engine::Time::deltaTime();
        timer -= dt;
        if (timer > 0) continue;
        const std::int16_t level = _status._items.empty() ? 0 : _status._items[0].level.value();
        const float nowAccel = zuWorkerSaleLinks::accelMultiplier();
        // The cooldown is cached and checked for changes only when the timer has run out. A boost
        // that begins during a wait leaves that wait as it is and shapes the one set after the
        // next sale.
        if (level != quickLevel || nowAccel != accel) {
            quickLevel = level;
            accel = nowAccel;
            cooldown = zuWorkerPricing::Cooldown(_property.sellInterval, _status.quick(), accel);
        }
        if (zuCustomer* customer = Sell()) {
            // Adding to the timer instead of assigning it keeps the overshoot: at -0.02 with a
            // cooldown of 3 the next wait is 2.98, so the average pace does not drift with the
            // frame rate.
            timer += cooldown;
            customer->Exit();
        } else {
            // Gives back the time taken above. A timer of 0.01 with a frame of 0.03 falls to -0.02
            // and returns to 0.01, so idle time does not pile up into a burst of sales later.
            timer += dt;  // stays where it was: sells as soon as a customer is ready
        }
    }
}

// The rip-off bonus is applied before the crit, so a crit multiplies the raised price. The four
// crit chances are summed into a single roll, and with includeCrit false no roll is made.
BigInteger zuWorker::GetSellPrice(bool includeCrit, bool& isCrit) const {
    isCrit = false;
    const zuWorkerSaleLinks::MartValues mart = zuWorkerSaleLinks::martValues();
    const float ripOff = _status.ripOff();
    const float workerCrit = _status.crit();
    const float actBonusCrit = zuWorkerSaleLinks::actBonusCrit();
    const BigInteger price = zuWorkerPricing::ApplyRipOff(mart.sellPrice, ripOff);
    if (!includeCrit) return price;
    if (!GlobalUtility::Probability(mart.propertyCrit + mart.statusCrit + workerCrit +
                                    actBonusCrit))
        return price;
    isCrit = true;
    return zuWorkerPricing::ApplyCrit(price, mart.propertyCritBonus, mart.statusCritBonus);
}

zuCustomer* zuWorker::Sell() {
    zuCustomerQueue* queue = manageQueue();
    if (!queue || !queue->IsReady()) return nullptr;
    bool isCrit = false;
    BigInteger price = GetSellPrice(true, isCrit);
    // The jar factor comes last, after any crit, and the resulting price is both credited and
    // displayed, so the text matches the gold gained.
    price = zuWorkerPricing::ApplyJar(price, zuWorkerSaleLinks::sellPriceMultiplier());
    zuWorkerSaleLinks::AddGold(price);
    zuWorkerSaleLinks::PlaySellSound();
    ActOnce();
    zuWorkerSaleLinks::ShowSale(*this, price, isCrit);
    // The customer leaves the queue only after the sale is booked and shown; Round then runs on
    // the queue without them.
    zuCustomer* customer = queue->Pop();
    queue->Round();
    return customer;
}

BigInteger zuWorker::GetUpgradeCost(int index) const {
    if (index < 0 || index >= static_cast<int>(_status._items.size())) return BigInteger(-1);
    const zuWorkerStatusItem& item = _status._items[static_cast<std::size_t>(index)];
    return GlobalUtility::GetUpgradeCost(item.primaryCost, item.costPerLevel, item.level.value());
}

bool zuWorker::TryUpgrade(int index) {
    const BigInteger cost = GetUpgradeCost(index);
    // A negative cost is GetUpgradeCost's answer for a bad index, so past this check the index is
    // valid for the access below.
    if (cost < BigInteger(0)) return false;
    if (zuWorkerSaleLinks::gold() < cost) return false;
    zuWorkerStatusItem& item = _status._items[static_cast<std::size_t>(index)];
    item.level.set(static_cast<std::int16_t>(item.level.value() + 1));
    // The cost was taken before the level rose. Going from level 3 to 4 is charged at the cost for
    // level 3, not the dearer or cheaper one that applies afterwards.
    zuWorkerSaleLinks::SpendGold(cost);
    return true;
}

// The key uses the item's position, so reordering the configured items would give saved levels to
// different items, and renaming the worker would leave its old keys unread.
std::string zuWorker::levelKey(int index) const {
    return CUtility::Format("Worker/{0}/{1}/level", _property.name, index);
}

std::string zuWorker::hiredKey() const {
    return "Worker/" + _property.name + "/isHired";
}

void zuWorker::CollectSave(zuSaveBatch& batch) const {
    for (std::size_t i = 0; i < _status._items.size(); ++i)
        batch.Add(levelKey(static_cast<int>(i)), _status._items[i].level.value());
    batch.Add(hiredKey(), gameObject().activeSelf());
}

void zuWorker::Save() const {
    zuSaveBatch batch;
    batch.AddTrace(CUtility::Format("{0} : {1}", fullTypeName(), "Save"));
    CollectSave(batch);
    batch.Commit();
}

// Not a coroutine itself: the values are collected during this call, and the returned routine
// works on that snapshot without touching the worker again.
engine::Routine zuWorker::SaveRoutine() const {
    auto batch = std::make_shared<zuSaveBatch>();
    batch->AddTrace(CUtility::Format("{0} : {1}", fullTypeName(), "SaveRoutine"));
    CollectSave(*batch);
    return zuSaveBatch::StageAndCommit(std::move(batch), nullptr);
}

void zuWorker::Load() {
    CUtility::Debug::LogFormat("{0} : {1}", fullTypeName(), "Load");
    std::exception_ptr failure;
    try {
        for (std::size_t i = 0; i < _status._items.size(); ++i) {
            zuWorkerStatusItem& item = _status._items[i];
            const std::int16_t saved =
                engine::PlayerPrefs::GetInt16(levelKey(static_cast<int>(i)), 0);
            if (saved > item.maxLevel) {
                // The maximum was lowered after the levels were bought: pay them back, and
                // keep the refund out of the total income.
                for (int level = item.maxLevel; level < saved; ++level)
                    zuWorkerSaleLinks::Refund(GlobalUtility::GetUpgradeCost(
                        item.primaryCost, item.costPerLevel, static_cast<std::int16_t>(level)));
            }
            // A negative stored level (a broken save) counts as none bought.
            item.level.set(
                std::clamp<std::int16_t>(saved, 0, std::max<std::int16_t>(item.maxLevel, 0)));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Without a stored flag the object keeps its present active state. The flag is then set from
    // the object, so the two agree after loading.
    const bool hired = engine::PlayerPrefs::GetBool(hiredKey(), gameObject().activeSelf());
    gameObject().SetActive(hired);
    _isHired.set(gameObject().activeSelf());
    if (failure) std::rethrow_exception(failure);
}
