#pragma once
// What the upgrade lists offer a player at this moment, priced: the hire of the next worker
// not hired yet, every mart item below its maxLevel (bought at level 0, upgraded above) and
// every row of a hired worker below its maxLevel. Both autoplay strategies choose from it and
// buy through the economy operations the lists' buttons call.

#include <cstdint>
#include <string>
#include <vector>

#include "core/bignum/BigInteger.h"

class zuMart;

struct zuOffer {
    enum class Kind { None, Hire, MartBuy, MartUpgrade, WorkerUpgrade };
    Kind kind = Kind::None;
    int worker = -1;  // index into the mart's workers (Hire, WorkerUpgrade)
    int item = -1;    // the mart item or the worker's row
    int level = 0;    // the level it leads to; for a hire, the number of workers after it
    BigInteger cost;

    // A stable name for records, as "mart.sellPrice", "worker1.quick" or "hire.worker2".
    std::string name(const zuMart& mart) const;
};

namespace zuOffers {

// In the lists' order: the hire, the mart's items, then each hired worker's rows.
std::vector<zuOffer> List(const zuMart& mart);

// The shop's income per minute by the game's own formula (the sum of every hired worker's).
BigInteger IncomePerMinute(const zuMart& mart);
// What the purchase would add to IncomePerMinute: the level (or the hired flag) is raised for
// the evaluation and put back, so the lists watching it redraw twice; nothing else changes.
BigInteger IncomeGain(zuMart& mart, const zuOffer& offer);

// Buys through TryHire, TryBuy or TryUpgrade; false when the gold does not suffice.
bool Buy(zuMart& mart, const zuOffer& offer);

}  // namespace zuOffers
