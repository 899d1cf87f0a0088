/*
 * Lists what can be bought in a mart, prices it, measures what each purchase would add to income,
 * and carries a purchase out. List turns the current levels into zuOffer values that refer to
 * workers and items by index. IncomeGain and Buy resolve those indices again against the mart, so
 * an offer belongs to the mart it was listed from. IncomeGain measures by really raising a level
 * or hired flag, summing the income, and letting RaisedFor restore the old value on scope exit.
 */
#include "core/autoplay/zuOffers.h"

#include <array>
#include <string_view>

#include "core/economy/GlobalUtility.h"
#include "core/economy/zuMart.h"
#include "core/economy/zuWorker.h"
#include "platform/reactive/ReactiveProperty.h"

namespace {

// In the order of zuMartStatus::Item and zuWorkerStatus::Item.
constexpr std::array<std::string_view, 5> kMartItemNames = {"sellPrice", "critBonus",
                                                            "spawnBonus", "crit", "acceleration"};
// The position is the row index, so a reordering of the rows would silently change the recorded
// names.
constexpr std::array<std::string_view, 3> kWorkerRowNames = {"quick", "ripOff", "crit"};

// An index outside the table still gets a usable name: 7 becomes "item7" and -1 becomes "item-1".
template <std::size_t N>
std::string nameAt(const std::array<std::string_view, N>& names, int index) {
    if (index >= 0 && index < static_cast<int>(N))
        return std::string(names[static_cast<std::size_t>(index)]);
    return "item" + std::to_string(index);
}

// Null for an index out of range, including the -1 that mart offers carry, and for an empty slot.
// The mart keeps ownership of the worker.
zuWorker* workerAt(const zuMart& mart, int index) {
    if (index < 0 || index >= static_cast<int>(mart.workers().size())) return nullptr;
    return mart.workers()[static_cast<std::size_t>(index)].get();
}

// Sets a level for the life of the probe and puts the old one back.
template <class T>
class RaisedFor {
public:
    // The old value is saved before the new one is set. The property is held by reference and must
    // outlive this object.
    RaisedFor(engine::ReactiveProperty<T>& property, T value)
        : _property(property), _old(property.value()) {
        _property.set(value);
    }
    // Restoring in the destructor covers every way out of the scope, including an exception thrown
    // while the income is summed.
    ~RaisedFor() { _property.set(_old); }
    // A copy would write the old value back a second time, possibly over a later change.
    RaisedFor(const RaisedFor&) = delete;
    RaisedFor& operator=(const RaisedFor&) = delete;

private:
    engine::ReactiveProperty<T>& _property;
    T _old;
};

}  // namespace

// The level is left out, so buying an item and each later upgrade of it share one name.
std::string zuOffer::name(const zuMart& mart) const {
    const zuWorker* w = workerAt(mart, worker);
    const std::string workerName = w ? w->property().name : "worker" + std::to_string(worker);
    switch (kind) {
        case Kind::Hire: return "hire." + workerName;
        case Kind::MartBuy:
        case Kind::MartUpgrade: return "mart." + nameAt(kMartItemNames, item);
        case Kind::WorkerUpgrade: return workerName + "." + nameAt(kWorkerRowNames, item);
        case Kind::None: break;
    }
    return "none";
}

namespace zuOffers {

std::vector<zuOffer> List(const zuMart& mart) {
    std::vector<zuOffer> offers;
    const auto& workers = mart.workers();
    for (std::size_t w = 0; w < workers.size(); ++w) {
        const zuWorker* worker = workers[w].get();
        if (!worker || worker->isHired()) continue;
        // With one worker in the count, the offer leads to level 2 and its cost is worked out from
        // a count of 1.
        const std::int32_t count = mart.workerCount();
        offers.push_back({zuOffer::Kind::Hire, static_cast<int>(w), -1, count + 1,
                          GlobalUtility::GetHireCost(mart.status().primaryHireCost,
                                                     mart.status().hireCostPerAmount, count)});
        break;  // the list offers the next one only
    }
    const auto& items = mart.status()._items;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const zuMartStatusItem& item = items[static_cast<std::size_t>(i)];
        const int level = item.level.value();
        if (level >= item.maxLevel) continue;
        // Level 0 gives a MartBuy to level 1, level 3 a MartUpgrade to level 4. The cost is asked
        // for at the current level, not the one it leads to.
        offers.push_back({level == 0 ? zuOffer::Kind::MartBuy : zuOffer::Kind::MartUpgrade, -1, i,
                          level + 1, mart.GetUpgradeCost(i, level)});
    }
    for (std::size_t w = 0; w < workers.size(); ++w) {
        const zuWorker* worker = workers[w].get();
        if (!worker || !worker->isHired()) continue;  // its rows show once hired
        const auto& rows = worker->status()._items;
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            // Worker rows have no separate buy step: a row at level 0 is offered as an upgrade
            // too.
            const int level = rows[static_cast<std::size_t>(r)].level.value();
            if (level >= rows[static_cast<std::size_t>(r)].maxLevel) continue;
            offers.push_back({zuOffer::Kind::WorkerUpgrade, static_cast<int>(w), r, level + 1,
                              worker->GetUpgradeCost(r)});
        }
    }
    return offers;
}

// The hired flag is not tested here; every worker goes to the formula, which decides what each
// contributes. An empty mart gives 0.
BigInteger IncomePerMinute(const zuMart& mart) {
    BigInteger sum(0);
    for (const auto& worker : mart.workers())
        sum += GlobalUtility::GetSellPricePerMinute(mart, worker.get());
    return sum;
}

// The whole mart is summed before and after, because one mart item can affect several workers. A
// sum going from 1200 to 1500 is a gain of 300. Offers that cannot be resolved give 0, which
// BestValue skips.
BigInteger IncomeGain(zuMart& mart, const zuOffer& offer) {
    const BigInteger before = IncomePerMinute(mart);
    zuWorker* worker = workerAt(mart, offer.worker);
    switch (offer.kind) {
        case zuOffer::Kind::Hire: {
            if (!worker) break;
            // The hired flag alone: the worker's object (and its selling loop) stays as it is.
            RaisedFor hired(worker->isHiredReactive(), true);
            // The difference is computed before hired is destroyed, so the second sum still sees
            // the raised flag.
            return IncomePerMinute(mart) - before;
        }
        case zuOffer::Kind::MartBuy:
        case zuOffer::Kind::MartUpgrade: {
            auto& items = mart.status()._items;
            if (offer.item < 0 || offer.item >= static_cast<int>(items.size())) break;
            auto& level = items[static_cast<std::size_t>(offer.item)].level;
            // The cast matches the type the level property holds; with a plain int, the template
            // argument could not be deduced.
            RaisedFor raised(level, static_cast<std::int16_t>(offer.level));
            return IncomePerMinute(mart) - before;
        }
        case zuOffer::Kind::WorkerUpgrade: {
            if (!worker) break;
            auto& rows = worker->status()._items;
            if (offer.item < 0 || offer.item >= static_cast<int>(rows.size())) break;
            auto& level = rows[static_cast<std::size_t>(offer.item)].level;
            RaisedFor raised(level, static_cast<std::int16_t>(offer.level));
            return IncomePerMinute(mart) - before;
        }
        case zuOffer::Kind::None: break;
    }
    return BigInteger(0);
}

// Only the kind and the indices are used. The offer's cost and level are not passed on, so the
// mart or worker acts on its state at the time of the call.
bool Buy(zuMart& mart, const zuOffer& offer) {
    zuWorker* worker = workerAt(mart, offer.worker);
    switch (offer.kind) {
        case zuOffer::Kind::Hire: return worker && mart.TryHire(*worker);
        case zuOffer::Kind::MartBuy: return mart.TryBuy(offer.item);
        case zuOffer::Kind::MartUpgrade: return mart.TryUpgrade(offer.item);
        case zuOffer::Kind::WorkerUpgrade: return worker && worker->TryUpgrade(offer.item);
        case zuOffer::Kind::None: break;
    }
    return false;
}

}  // namespace zuOffers
