/*
 * Plays the game without a person by calling the operations of zuGame, zuMart and zuWorker. BuyOne
 * tries a hire first, then collects the upgrade candidates and runs the cheapest one; BuyAll
 * repeats it until it fails.
 */
#include "core/economy/zuAutoPlayer.h"

#include <functional>
#include <optional>

#include "core/economy/zuGame.h"
#include "core/economy/zuMart.h"
#include "core/economy/zuWorker.h"

void zuAutoPlayer::Tap() {
    _game.Act();
}

bool zuAutoPlayer::BuyOne() {
    zuMart* mart = _game.currentMart();
    zuPlayer* player = _game.player();
    if (!mart || !player) return false;
    for (const auto& worker : mart->workers()) {
        if (!worker || worker->isHired()) continue;
        if (mart->TryHire(*worker)) {
            ++_hires;
            return true;
        }
        break;  // only the next worker is offered
    }

    const BigInteger gold = player->status().gold.value();
    std::optional<BigInteger> best;
    std::function<bool()> buy;
    auto consider = [&](const BigInteger& cost, std::function<bool()> purchase) {
        // The strict comparison keeps the first of equal costs. With 100 gold and costs 40, 25, 25
        // and 120, the second is bought.
        if (cost.Sign() < 0 || gold < cost || (best && !(cost < *best))) return;
        best = cost;
        buy = std::move(purchase);
    };
    for (int i = 0; i < static_cast<int>(mart->status()._items.size()); ++i) {
        const zuMartStatusItem& item = mart->status()._items[i];
        if (item.level.value() >= item.maxLevel) continue;
        // The purchase holds a reference to item, so _items must not be resized before buy() runs.
        consider(mart->GetUpgradeCost(i), [mart, i, &item] {
            return item.level.value() == 0 ? mart->TryBuy(i) : mart->TryUpgrade(i);
        });
    }
    for (const auto& ref : mart->workers()) {
        zuWorker* worker = ref.get();
        if (!worker || !worker->isHired()) continue;
        const auto& items = worker->status()._items;
        for (int i = 0; i < static_cast<int>(items.size()); ++i) {
            if (items[i].level.value() >= items[i].maxLevel) continue;
            consider(worker->GetUpgradeCost(i), [worker, i] { return worker->TryUpgrade(i); });
        }
    }
    // buy is empty when no candidate qualified. A refused purchase also ends here, without trying
    // the next cheapest, and so ends BuyAll.
    if (!buy || !buy()) return false;
    ++_upgrades;
    return true;
}

int zuAutoPlayer::BuyAll() {
    int n = 0;
    while (BuyOne())
        ++n;
    return n;
}
