/*
 * Handles the purchases, prices and stored levels of a mart, working on the borrowed wallet, the
 * status items and the worker list. Configure has to come first because it rebuilds the items;
 * BindDecorations then resolves their object names, and Load sets the levels and shows the bound
 * objects. A purchase works out its cost, compares it with the gold, applies the change and takes
 * the gold last. Both ways of saving collect through CollectSave, so they write the same keys.
 */
#include "core/economy/zuMart.h"

#include <algorithm>
#include <exception>

#include "core/economy/GlobalUtility.h"
#include "core/economy/zuPlayerStatus.h"
#include "core/economy/zuSaveBatch.h"
#include "core/economy/zuWorker.h"
#include "framework/runtime/Format.h"
#include "platform/save/PlayerPrefs.h"

namespace {

void setActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

// The object at `path` below `root`, made (inactive) part by part where missing.
engine::GameObject* findOrMake(engine::GameObject& root, std::string_view path) {
    engine::GameObject* at = &root;
    while (!path.empty()) {
        const auto cut = path.find('/');
        const std::string_view part = path.substr(0, cut);
        engine::GameObject* next = at->FindChild(part);
        if (!next) {
            next = engine::GameObject::CreateUI(std::string(part), at);
            next->SetActive(false);
        }
        at = next;
        // A path "a/b" yields "a", then "b", then an empty rest that ends the loop. An empty path
        // never enters it and gives back the root.
        path = cut == std::string_view::npos ? std::string_view() : path.substr(cut + 1);
    }
    return at;
}

}  // namespace

void zuMart::BindDecorations(engine::GameObject& root) {
    for (zuMartStatusItem& item : _status._items) {
        // An empty name would resolve to the root itself, and buying the item would then switch
        // the root; an unset activateRoot is simply passed over by setActive.
        if (!item.activateRootName.empty())
            item.activateRoot = findOrMake(root, item.activateRootName);
        item.pnObjects.resize(item.pnObjectNames.size());
        for (std::size_t k = 0; k < item.pnObjectNames.size(); ++k)
            item.pnObjects[k] = findOrMake(root, item.pnObjectNames[k]);
    }
}

zuMart::zuMart(zuPlayerStatus& wallet) : engine::Object("zuMart"), _wallet(wallet) {}

void zuMart::Configure(const zuMartConfig& config) {
    _property.name = config.name;
    _property.nameKey = config.nameKey;
    _property.crit = config.crit;
    _property.critBonus = config.critBonus;
    _property.spawnRate = config.spawnRate;
    _property.moveDuration = config.moveDuration;
    _status.Configure(config);
}

std::int32_t zuMart::workerCount() const {
    std::int32_t n = 0;
    // A worker below an inactive parent is not counted, whatever its own active flag says, and
    // this count feeds the hire price.
    for (const auto& worker : _workers)
        if (worker && worker->gameObject().activeInHierarchy()) ++n;
    return n;
}

void zuMart::RefreshTotalIncomePerMinute() {
    _totalIncomePerMinute.set(BigInteger(0));
    for (const auto& worker : _workers) {
        _totalIncomePerMinute.set(_totalIncomePerMinute.value() +
                                  GlobalUtility::GetSellPricePerMinute(*this, worker.get()));
    }
}

bool zuMart::TryHire(zuWorker& worker) {
    const BigInteger cost = GlobalUtility::GetHireCost(_status.primaryHireCost,
                                                       _status.hireCostPerAmount, workerCount());
    if (_wallet.gold.value() < cost) return false;
    worker.set_isHired(true);
    // The workers are counted again after the hire, so the cost on display is that of the next
    // one, while `cost` still holds the price owed for this one.
    _status.hireCost.setValue(GlobalUtility::GetHireCost(_status.primaryHireCost,
                                                         _status.hireCostPerAmount, workerCount()));
    _wallet.gold.setValue(_wallet.gold.value() - cost);
    return worker.isHired();
}

bool zuMart::TryBuy(int index) {
    const BigInteger cost = GetUpgradeCost(index, -1);
    // An index that is no item comes back as a cost of -1, so this test must stay ahead of the
    // access to _items.
    if (cost.Sign() < 0 || _wallet.gold.value() < cost) return false;
    zuMartStatusItem& item = _status._items[index];
    setActive(item.activateRoot, true);
    item.level.set(1);
    if (!item.pnObjects.empty()) setActive(item.pnObjects[0], true);
    // Gold is taken after the level is set, so code that reacts to the gold already finds the new
    // level.
    _wallet.gold.setValue(_wallet.gold.value() - cost);
    return true;
}

bool zuMart::TryUpgrade(int index) {
    const BigInteger cost = GetUpgradeCost(index, -1);
    if (cost.Sign() < 0 || _wallet.gold.value() < cost) return false;
    zuMartStatusItem& item = _status._items[index];
    setActive(item.activateRoot, true);
    // A 16-bit level stops at its largest value rather than wrapping to negative.
    if (item.level.value() < INT16_MAX)
        item.level.set(static_cast<std::int16_t>(item.level.value() + 1));
    // Counted after the level went up, so n belongs to the new level. With maxLevel 10 and 5
    // objects, level 3 gives n = 2: Single swaps object 0 for object 1, the other branch adds
    // object 1. Level 4 gives 2 again and changes nothing visible.
    const std::int32_t n = item.objectCount();
    if (item.activateType == ActivateType::Single) {
        // With n at 1 there is no earlier object to hide, and the first one was already shown by
        // TryBuy.
        if (n >= 2) {
            setActive(item.pnObjects[n - 2], false);
            setActive(item.pnObjects[n - 1], true);
        }
    } else if (n >= 1) {
        setActive(item.pnObjects[n - 1], true);
    }
    _wallet.gold.setValue(_wallet.gold.value() - cost);
    return true;
}

BigInteger zuMart::GetSellPrice() const {
    BigInteger price = _status.sellPrice();
    for (const auto& worker : _workers) {
        if (!worker) continue;
        bool isCrit = false;
        price += worker->GetSellPrice(false, isCrit);
    }
    return price;
}

BigInteger zuMart::GetUpgradeCost(int index, int level) const {
    if (index < 0 || index >= static_cast<int>(_status._items.size())) return BigInteger(-1);
    const zuMartStatusItem& item = _status._items[index];
    return GlobalUtility::GetUpgradeCost(item.primaryCost, item.costPerLevel,
                                         level < 0 ? item.level.value() : level);
}

std::string zuMart::levelKey(int index) const {
    // Item 2 of a mart named "A" is stored under "Mart/A/2/level". Renaming a mart or reordering
    // its items therefore detaches or mixes up levels already saved.
    return CUtility::Format("Mart/{0}/{1}/level", _property.name, index);
}

void zuMart::CollectSave(zuSaveBatch& batch) const {
    for (std::size_t i = 0; i < _status._items.size(); ++i)
        batch.Add(levelKey(static_cast<int>(i)), _status._items[i].level.value());
}

void zuMart::Save() const {
    zuSaveBatch batch;
    CollectSave(batch);
    batch.Commit();
}

engine::Routine zuMart::SaveRoutine() const {
    // The batch is shared because staging goes on after the values are collected. Levels bought in
    // the meantime are not part of this save.
    auto batch = std::make_shared<zuSaveBatch>();
    CollectSave(*batch);
    engine::Routine staged = zuSaveBatch::StageAndCommit(std::move(batch), nullptr);
    co_yield std::move(staged);
}

void zuMart::Load() {
    std::exception_ptr failure;
    try {
        for (std::size_t i = 0; i < _status._items.size(); ++i) {
            zuMartStatusItem& item = _status._items[i];
            // With maxLevel 10, a stored 14 becomes 10 and a stored -3 becomes 0. The upper bound
            // is itself raised to at least 0, since clamp requires that it not lie below the lower
            // one.
            const std::int16_t stored =
                engine::PlayerPrefs::GetInt16(levelKey(static_cast<int>(i)), 0);
            // A negative stored level (a broken save) counts as not bought.
            item.level.set(
                std::clamp<std::int16_t>(stored, 0, std::max<std::int16_t>(item.maxLevel, 0)));
        }
    } catch (...) {
        // Held back so that revealObjects still runs; items not reached keep the level they had.
        failure = std::current_exception();
    }
    revealObjects();
    if (failure) std::rethrow_exception(failure);
}

// At level 0 every object of the item is hidden. Above that, objects outside the level's share are
// left as they are, so they must start out hidden. With maxLevel 10, 5 objects and level 5,
// objectCount is 3: Additive shows objects 0 to 2, Single only object 2.
void zuMart::revealObjects() {
    for (zuMartStatusItem& item : _status._items) {
        const std::int32_t count = item.objectCount();
        for (std::size_t k = 0; k < item.pnObjects.size(); ++k) {
            const auto index = static_cast<std::int32_t>(k);
            if (item.level.value() <= 0) {
                setActive(item.pnObjects[k], false);
            } else if (item.activateType == ActivateType::Additive && index < count) {
                setActive(item.activateRoot, true);
                setActive(item.pnObjects[k], true);
            } else if (item.activateType == ActivateType::Single && index + 1 == count) {
                setActive(item.activateRoot, true);
                setActive(item.pnObjects[k], true);
            }
        }
    }
}
